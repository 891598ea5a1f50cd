#pragma once

// The monitor properties dialog: the name, data source, size mode, text mode
// and volume of one open monitor (a tile of the wall in single-window mode,
// a monitor window otherwise), a new monitor and the deletion of the
// selected one. Closing it only hides it. The dialog shows a
// MonitorToolState (monitor_tool_state.h) and forwards what the user does;
// the monitors are read and written through MonitorToolServices.

#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "client/foundation/ui/window_keys.h"
#include "client/monitors/properties/monitor_tool_services.h"
#include "client/monitors/properties/monitor_tool_state.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace ostrel {

class MonitorToolDialog : public QWidget {
public:
    // `mainWindow` may be null (the dialog alone in tests).
    MonitorToolDialog(std::unique_ptr<MonitorToolServices> services, QWidget* mainWindow);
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
    QComboBox* monitors() const { return monitorCombo_; }
    QComboBox* sources() const { return sourceCombo_; }
    QLineEdit* nameEdit() const { return nameEdit_; }
    QSlider* volume() const { return volumeSlider_; }
    // 0 auto size, 1 fixed size, 2 stretch; 3 automatic, 4 replace, 5 append.
    QRadioButton* option(int n) const { return options_.at(static_cast<std::size_t>(n)); }
    QPushButton* applyButton() const { return applyButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showState(const MonitorToolState& state);
    void selectMonitor(int entry);
    void changed();

    std::unique_ptr<MonitorToolServices> services_;
    QWidget* mainWindow_;
    MonitorToolState state_;
    bool showing_ = false;
    WindowKeys keys_{*services_, WindowKeys::HandedOnKeys::ReachTheControl};

    QComboBox* monitorCombo_ = nullptr;
    QComboBox* sourceCombo_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QSlider* volumeSlider_ = nullptr;
    std::array<QRadioButton*, 6> options_{};
    QGroupBox* propertiesFrame_ = nullptr;
    QGroupBox* sizeModeFrame_ = nullptr;
    QGroupBox* volumeFrame_ = nullptr;
    QGroupBox* textModeFrame_ = nullptr;
    QLabel* sourceLabel_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    QPushButton* newButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
};

}  // namespace ostrel
