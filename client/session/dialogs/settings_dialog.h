#pragma once

// The settings dialog: the sixteen client settings on three tabs, applied
// to the client state at once, saved as the defaults or loaded back from
// them. It shows a SettingsDialogState and forwards what the user does.

#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "client/foundation/ui/window_keys.h"
#include "client/foundation/ui/window_services.h"
#include "client/session/dialogs/settings_dialog_state.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace ostrel {

// What the settings dialog asks of the program.
class SettingsDialogServices : public WindowServices {
public:
    // The running settings.
    virtual const ClientSettings& Settings() const = 0;
    virtual void SetSettings(const ClientSettings& settings) = 0;
    // The language switch: every window's captions, this dialog's too.
    virtual void ReloadAllLanguages(std::int16_t languageCode) = 0;
    // The tiles' captions must be drawn anew.
    virtual void CaptionSettingsChanged() = 0;
    // The running settings saved as the defaults, or loaded back from them.
    virtual bool SaveSettings() = 0;
    virtual void LoadSettings() = 0;
    // In the message window.
    virtual void ShowMessage(const std::u16string& text) = 0;
    // The close box: the dialog is unloaded (its widget deleted later).
    virtual void Unload() = 0;
};

class SettingsDialog : public QWidget {
public:
    // `mainWindow` (may be null) is the Qt parent and the frame of
    // single-window mode.
    SettingsDialog(std::unique_ptr<SettingsDialogServices> services, QWidget* mainWindow);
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
    QComboBox* detectorTypeList() const { return detectorTypeList_; }
    QComboBox* compressionList() const { return compressionList_; }
    QComboBox* textColumnsList() const { return textColumnsList_; }
    QComboBox* languageList() const { return languageList_; }
    QLineEdit* pixelNoiseBox() const { return pixelNoiseBox_; }
    QLineEdit* motionTriggerBox() const { return motionTriggerBox_; }
    QLineEdit* playbackJumpBox() const { return playbackJumpBox_; }
    QLineEdit* backgroundColourBox() const { return backgroundColourBox_; }
    QLineEdit* fontColourBox() const { return fontColourBox_; }
    QLineEdit* fontSizeBox() const { return fontSizeBox_; }
    QGroupBox* generalFrame() const { return tilesFrame_; }
    QGroupBox* playbackFrame() const { return playbackFrame_; }
    QGroupBox* printoutFrame() const { return printoutFrame_; }
    QPushButton* okButton() const { return okButton_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void show(const SettingsDialogState& state);
    void readControls();
    void applySettings();
    // Return and Esc: OK and Cancel.
    std::optional<bool> ownKey(const QKeyEvent& key);

    std::unique_ptr<SettingsDialogServices> services_;
    QWidget* mainWindow_;
    SettingsDialogState state_;
    bool showing_ = false;
    WindowKeys keys_{*services_, WindowKeys::HandedOnKeys::ReachTheControl,
                     [this](const QKeyEvent& key, QObject*) { return ownKey(key); }};

    QTabBar* tabs_ = nullptr;
    // Tab 1: the wall's tiles and the language.
    QGroupBox* tilesFrame_ = nullptr;
    QCheckBox* doubleClickCheck_ = nullptr;
    QCheckBox* showCaptionCheck_ = nullptr;
    QLineEdit* fontColourBox_ = nullptr;
    QLineEdit* backgroundColourBox_ = nullptr;
    QGroupBox* languageFrame_ = nullptr;
    QComboBox* languageList_ = nullptr;
    // Tab 2: playback, with the motion search inside.
    QGroupBox* playbackFrame_ = nullptr;
    QCheckBox* buildGraphCheck_ = nullptr;
    QLineEdit* playbackJumpBox_ = nullptr;
    QComboBox* aviResolutionList_ = nullptr;
    QComboBox* aviFrameRateList_ = nullptr;
    QGroupBox* motionFrame_ = nullptr;
    QComboBox* detectorTypeList_ = nullptr;
    QComboBox* compressionList_ = nullptr;
    QLineEdit* pixelNoiseBox_ = nullptr;
    QLineEdit* motionTriggerBox_ = nullptr;
    // Tab 3: the printout.
    QGroupBox* printoutFrame_ = nullptr;
    QLineEdit* fontSizeBox_ = nullptr;
    QComboBox* textColumnsList_ = nullptr;
    QComboBox* eventSeparatorList_ = nullptr;
    // The labels before the lists and boxes, by what they name.
    std::array<QLabel*, 13> labels_{};

    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* saveDefaultsButton_ = nullptr;
    QPushButton* loadDefaultsButton_ = nullptr;
};

}  // namespace ostrel
