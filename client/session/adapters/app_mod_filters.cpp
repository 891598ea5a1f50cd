#include "client/session/adapters/app_mod_filters.h"

#include <QPointer>

#include "client/foundation/ui/tool_window_frame.h"
#include "client/foundation/ui/tool_window_holder.h"
#include "client/playback/filters/filters.h"
#include "client/session/commands/key_codes.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

std::int16_t AppModFilterList::Count() const { return app_.files().FilterList().Count(); }

ByteString AppModFilterList::Name(std::int16_t n) const {
    const FilterRecord* record = app_.files().FilterList().at(n);
    return record != nullptr ? record->Name : ByteString();
}

ByteString AppModFilterList::Definition(std::int16_t n) const {
    const FilterRecord* record = app_.files().FilterList().at(n);
    return record != nullptr ? record->Definition : ByteString();
}

void AppModFilterList::Set(std::int16_t n, ByteView name, ByteView definition) {
    if (FilterRecord* record = app_.files().FilterList().at(n)) {
        record->Name = ByteString(name);
        record->Definition = ByteString(definition);
    }
}

std::int16_t AppModFilterList::Append(ByteView name) {
    return app_.files().FilterList().Append(FilterRecord{ByteString(name), ByteString()});
}

void AppModFilterList::Delete(std::int16_t n) { app_.files().FilterList().DeleteFilter(n); }

void FiltersChangedInEditor(AppMod& app) {
    app.files().SaveFilters();
    if (app.tools().IsToolVisible(ToolWindowKind::TextSearch))
        app.tools().TextSearch().UpdateFilters();
}

namespace {

class AppModFiltersClient final : public FiltersClient {
public:
    AppModFiltersClient(AppMod& app, QWidget* mainWindow)
        : app_(app), list_(app), mainWindow_(mainWindow) {}

    FilterListAccess& FilterList() override { return list_; }
    void FiltersChanged() override { FiltersChangedInEditor(app_); }
    void MainWindowToFront() override {
        if (mainWindow_ == nullptr) return;
        mainWindow_->raise();
        mainWindow_->activateWindow();
    }
    void HandleKey(int qtKey, int qtModifiers) override {
        app_.HandleWindowKey(ToKeyPress(qtKey, Qt::KeyboardModifiers(qtModifiers)),
                             StageAfter(ToolWindowKind::Filters));
    }
    void Unload() override { app_.tools().UnloadTool(ToolWindowKind::Filters); }
    bool SingleWindowMode() const override { return app_.monitors().SingleWindowMode(); }

private:
    AppMod& app_;
    AppModFilterList list_;
    QPointer<QWidget> mainWindow_;
};

class FiltersToolWindow final : public ToolWindowHolder<FiltersWindow, Filters> {
public:
    FiltersToolWindow(AppMod& app, QWidget* mainWindow)
        : ToolWindowHolder(
              app.monitors(), mainWindow,
              new Filters(std::make_unique<AppModFiltersClient>(app, mainWindow), mainWindow)) {}
    void Switch() override {
        if (Filters* f = widget()) f->Switch();
    }
};

}  // namespace

std::unique_ptr<FiltersWindow> MakeFiltersWindow(AppMod& app, QWidget* mainWindow) {
    return std::make_unique<FiltersToolWindow>(app, mainWindow);
}

}  // namespace ostrel
