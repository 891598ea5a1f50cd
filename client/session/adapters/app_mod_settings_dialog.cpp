/*
 * Puts the settings dialog over the client state and hands it out behind the SettingsToolWindow
 * interface. The factory makes a holder, the holder makes the dialog, and the dialog takes
 * ownership of the services object through which it reaches settings, languages and messages.
 * SetSettings, SaveSettings and LoadSettings act on the same settings object of the client state,
 * so values set by one call are there for the next.
 */
#include "client/session/adapters/app_mod_settings_dialog.h"

#include "client/foundation/ui/tool_window_holder.h"
#include "client/session/adapters/app_mod_window_services.h"
#include "client/session/dialogs/settings_dialog.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

namespace {

class AppModSettingsServices final : public AppModWindowServicesOf<SettingsDialogServices> {
public:
    AppModSettingsServices(AppMod& app, QWidget* mainWindow,
                           std::function<void(const std::u16string&)> showMessage)
        : AppModWindowServicesOf(app, ToolWindowKind::SettingsTool, mainWindow),
          showMessage_(std::move(showMessage)) {}

    const ClientSettings& Settings() const override { return app_.settings().Values(); }
    void SetSettings(const ClientSettings& settings) override {
        app_.settings().SetValues(settings);
    }
    void ReloadAllLanguages(std::int16_t languageCode) override {
        app_.ReloadAllLanguages(languageCode);
    }
    // Only raises a flag in the client state. The wall host passes it on in Caption() and lowers
    // it in ClearCaptionSettingsChanged().
    void CaptionSettingsChanged() override { app_.settings().SetCaptionSettingsChanged(true); }
    bool SaveSettings() override { return app_.settings().SaveSettings(); }
    void LoadSettings() override { app_.settings().LoadSettings(); }
    void ShowMessage(const std::u16string& text) override {
        // Calling an empty std::function throws, so without a message function the text is
        // dropped.
        if (showMessage_) showMessage_(text);
    }
    void Unload() override { app_.tools().UnloadTool(ToolWindowKind::SettingsTool); }

private:
    std::function<void(const std::u16string&)> showMessage_;
};

class SettingsToolHolder final : public ToolWindowHolder<SettingsToolWindow, SettingsDialog> {
public:
    SettingsToolHolder(AppMod& app, QWidget* mainWindow,
                       std::function<void(const std::u16string&)> showMessage)
        : ToolWindowHolder(app.monitors(), mainWindow,
                           new SettingsDialog(std::make_unique<AppModSettingsServices>(
                                                  app, mainWindow, std::move(showMessage)),
                                              mainWindow)) {}
    void Switch(std::uint8_t tab) override {
        // Without a dialog the request to change tab is ignored.
        if (SettingsDialog* dialog = widget()) dialog->Switch(tab);
    }

protected:
    // The dialog places itself, on the tab it shows.
    void show() override { widget()->Switch(widget()->state().tab); }
};

}  // namespace

std::unique_ptr<SettingsToolWindow> MakeSettingsToolWindow(
    AppMod& app, QWidget* mainWindow, std::function<void(const std::u16string&)> showMessage) {
    return std::make_unique<SettingsToolHolder>(app, mainWindow, std::move(showMessage));
}

}  // namespace ostrel
