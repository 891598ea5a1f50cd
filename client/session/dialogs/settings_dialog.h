#pragma once

// The settings dialog: the sixteen client settings on three tabs, applied
// to the client state at once, saved as the defaults or loaded back from
// them. It shows a SettingsDialogState and forwards what the user does.

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/session/commands/window_hot_keys.h"
#include "client/session/dialogs/settings_dialog_state.h"
#include "client/session/state/client_windows.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace ostrel {

class AppMod;

class SettingsDialog : public QWidget {
public:
    // `showMessage` shows a message in the message window.
    SettingsDialog(AppMod& app, QWidget* mainWindow,
                   std::function<void(const std::u16string&)> showMessage);
    ~SettingsDialog() override;

    // Shows the dialog (placed anew when hidden) on that tab with the
    // running values.
    void Switch(int tab);
    void ShowData();
    void LoadLanguage();

    // The buttons.
    void OkClick();
    void CancelClick();
    void SaveDefaultsClick();
    void LoadDefaultsClick();

    const SettingsDialogState& state() const { return state_; }

    // For tests: the controls.
    QTabBar* tabs() const { return tabs_; }
    QComboBox* combo(int n) const { return combos_.at(static_cast<std::size_t>(n - 1)); }
    QLineEdit* text(int n) const { return texts_.at(static_cast<std::size_t>(n - 1)); }
    QCheckBox* check(int n) const { return checks_.at(static_cast<std::size_t>(n - 1)); }
    QGroupBox* generalFrame() const { return frame2_; }
    QGroupBox* playbackFrame() const { return frame4_; }
    QGroupBox* printoutFrame() const { return frame3_; }
    QPushButton* okButton() const { return ok_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void show(const SettingsDialogState& state);
    void readControls();
    void applySettings();
    // Return and Esc: OK and Cancel.
    std::optional<bool> ownKey(const QKeyEvent& key);

    AppMod& app_;
    QWidget* mainWindow_;
    std::function<void(const std::u16string&)> showMessage_;
    SettingsDialogState state_;
    bool showing_ = false;
    WindowKeys keys_{HandOnToHotKeys(app_, StageAfter(ToolWindowKind::SettingsTool)),
                     WindowKeys::HandedOnKeys::ReachTheControl,
                     [this](const QKeyEvent& key, QObject*) { return ownKey(key); }};

    QTabBar* tabs_ = nullptr;
    std::array<QComboBox*, 7> combos_{};
    std::array<QLineEdit*, 6> texts_{};
    std::array<QCheckBox*, 3> checks_{};
    std::array<QLabel*, 13> labels_{};
    QGroupBox* frame1_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QGroupBox* frame3_ = nullptr;
    QGroupBox* frame4_ = nullptr;
    QGroupBox* frame5_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* load_ = nullptr;
};

// The dialog as the client state holds its tool windows. The widget goes at
// the next turn of the event loop: an unload can come from its own close box.
std::unique_ptr<SettingsToolWindow> MakeSettingsToolWindow(
    AppMod& app, QWidget* mainWindow, std::function<void(const std::u16string&)> showMessage);

}  // namespace ostrel
