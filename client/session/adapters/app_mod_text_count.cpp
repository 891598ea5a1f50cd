/*
 * Puts the report wizard over the client state and hands it out behind the TextCountWindow
 * interface. Login and filters come from the client state, while the platform pieces are chosen at
 * each call: what TextCountPlatform supplies wins, otherwise the Qt or system default is used. Log
 * and message calls have no default and do nothing when their function is empty. The holder passes
 * InitSearch to the wizard and stops its count on destruction.
 */
#include "client/session/adapters/app_mod_text_count.h"

#include "client/foundation/core/data_folder.h"
#include "client/foundation/ui/open_document.h"
#include "client/foundation/ui/tool_window_holder.h"
#include "client/playback/text_count/text_count.h"
#include "client/session/adapters/app_mod_filters.h"
#include "client/session/adapters/app_mod_window_services.h"
#include "client/session/state/app_mod.h"
#include "client/session/state/app_mod_sources.h"
#include "pdf/system_printer.h"

namespace ostrel {

namespace {

class AppModTextCountServices final
    : public AppModWindowServicesOf<AppModSourcesOf<TextCountServices>> {
public:
    // The client state goes in twice: the first `app` serves the window services, the last is
    // forwarded to the constructor of AppModSourcesOf.
    AppModTextCountServices(AppMod& app, TextCountPlatform platform, QWidget* mainWindow)
        : AppModWindowServicesOf(app, ToolWindowKind::TextCount, mainWindow, app),
          platform_(std::move(platform)),
          filters_(app) {}

    FilterListAccess& FilterList() override { return filters_; }
    void OpenFilterEditor() override { app_.tools().Filters().Switch(); }
    SessionPlatform MakeSessionPlatform() override {
        return platform_.sessionPlatform ? platform_.sessionPlatform() : makeQtSessionPlatform();
    }
    // Read from the client state at each call, so a count started after a new login gets the new
    // values. Their order must match TextCountLogin.
    TextCountLogin Login() const override {
        return {app_.login().ServerAddress(), app_.login().ServerPort(), app_.login().UserName(),
                app_.login().PasswordHash()};
    }
    void LogDebug(std::uint8_t level, ByteView text) override {
        if (platform_.logDebug) platform_.logDebug(level, text);
    }
    void ShowMessage(const std::u16string& text) override {
        if (platform_.showMessage) platform_.showMessage(text);
    }
    void ShowModalMessage(const std::u16string& text) override {
        if (platform_.showModalMessage) platform_.showModalMessage(text);
    }
    std::shared_ptr<SystemPrinter> Printer() override {
        return platform_.printer ? platform_.printer : SystemPrinter::Default();
    }
    std::filesystem::path ReportPath() const override { return dataFilePath("Report.pdf"); }
    bool OpenDocument(const std::filesystem::path& path) override {
        // The `ostrel::` is needed: a plain OpenDocument would find this method first and call
        // itself without end.
        return platform_.openDocument ? platform_.openDocument(path) : ostrel::OpenDocument(path);
    }
    QDateTime Now() const override {
        return platform_.now ? platform_.now() : QDateTime::currentDateTime();
    }
    QLocale Locale() const override { return platform_.locale.value_or(QLocale::system()); }

private:
    TextCountPlatform platform_;
    AppModFilterList filters_;
};

class TextCountToolWindow final : public ToolWindowHolder<TextCountWindow, TextCount> {
public:
    TextCountToolWindow(AppMod& app, TextCountPlatform platform, QWidget* mainWindow)
        : ToolWindowHolder(app.monitors(), mainWindow,
                           new TextCount(std::make_unique<AppModTextCountServices>(
                                             app, std::move(platform), mainWindow),
                                         mainWindow)) {}
    // Runs before the base class is destroyed, while the holder can still reach the wizard. With
    // no wizard left there is nothing to stop.
    ~TextCountToolWindow() override {
        if (TextCount* wizard = widget()) wizard->StopCount();
    }
    void InitSearch(std::int16_t origin, std::int16_t player, std::int16_t sourceId) override {
        if (TextCount* wizard = widget()) wizard->InitSearch(origin, player, sourceId);
    }
};

}  // namespace

std::unique_ptr<TextCountWindow> MakeTextCountWindow(AppMod& app, TextCountPlatform platform,
                                                     QWidget* mainWindow) {
    return std::make_unique<TextCountToolWindow>(app, std::move(platform), mainWindow);
}

}  // namespace ostrel
