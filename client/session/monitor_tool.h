#pragma once

// The monitor properties dialog: the name, data source, size mode, text mode
// and volume of one open monitor (a tile of the wall in single-window mode,
// a monitor window otherwise), a new monitor and the deletion of the
// selected one. Closing it only hides it. The dialog shows a
// MonitorToolState (monitor_tool_state.h) and forwards what the user does;
// the client state is read and written by the functions below.

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/session/commands/window_hot_keys.h"
#include "client/session/monitor_tool_state.h"
#include "client/session/state/client_windows.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace ostrel {

class AppMod;

// The open monitors in slot order and the receivers in use in pool order.
std::vector<MonitorToolMonitor> ListMonitors(const AppMod& app);
std::vector<MonitorToolSource> ListSources(const AppMod& app);
// Writes the values to the monitor in that slot; nothing when it is no
// longer open. A receiver freed since it was listed binds none.
void ApplyMonitorProperties(AppMod& app, const MonitorToolApply& values);
// A new monitor with the dialog's defaults; its slot, -1 when none is free.
std::int16_t OpenNewMonitor(AppMod& app);

struct MonitorToolHooks {
    std::function<void()> updateToolBar;
    // Lets pending window messages run (after a monitor was closed).
    std::function<void()> pumpEvents;
    // The main window brought to the front (Cancel).
    std::function<void()> raiseMainWindow;
};

class MonitorToolDialog : public QWidget {
public:
    MonitorToolDialog(AppMod& app, QWidget* mainWindow, MonitorToolHooks hooks);
    ~MonitorToolDialog() override;

    // Fills the lists, selects the monitor at that position among the open
    // monitors (1 = the first) and shows the dialog.
    void Switch(int position);
    void LoadLanguage();

    // The buttons.
    void OkClick();
    void CancelClick();
    void ApplyClick();
    void NewClick();
    void DeleteClick();

    const MonitorToolState& state() const { return state_; }

    // For tests: the controls.
    QComboBox* monitors() const { return combo1_; }
    QComboBox* sources() const { return combo2_; }
    QLineEdit* nameEdit() const { return text1_; }
    QSlider* volume() const { return slider_; }
    // 0 auto size, 1 fixed size, 2 stretch; 3 automatic, 4 replace, 5 append.
    QRadioButton* option(int n) const { return options_.at(static_cast<std::size_t>(n)); }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* deleteButton() const { return delete_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showState(const MonitorToolState& state);
    void selectMonitor(int entry);
    void changed();

    AppMod& app_;
    QWidget* mainWindow_;
    MonitorToolHooks hooks_;
    MonitorToolState state_;
    bool showing_ = false;
    WindowKeys keys_{HandOnToHotKeys(app_, StageAfter(ToolWindowKind::MonitorTool)),
                     WindowKeys::HandedOnKeys::ReachTheControl};

    QComboBox* combo1_ = nullptr;
    QComboBox* combo2_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QSlider* slider_ = nullptr;
    std::array<QRadioButton*, 6> options_{};
    QGroupBox* frame1_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QGroupBox* frame3_ = nullptr;
    QGroupBox* frame4_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* new_ = nullptr;
    QPushButton* delete_ = nullptr;
};

// The dialog as the client state holds its tool windows.
std::unique_ptr<MonitorToolWindow> MakeMonitorToolWindow(AppMod& app, QWidget* mainWindow,
                                                         MonitorToolHooks hooks);

}  // namespace ostrel
