/*
 * Gives the filter editor access to the client state's filter list and has the list stored when
 * the editor reports a change. AppModFilterList keeps no copy: its calls go to the client state
 * each time, so two of them over the same AppMod see the same filters. Set, Append and Delete work
 * on the list alone, and FiltersChanged then asks for the save.
 */
#include "client/session/adapters/app_mod_filters.h"

#include "client/foundation/ui/tool_window_holder.h"
#include "client/playback/filters/filters.h"
#include "client/session/adapters/app_mod_window_services.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

std::int16_t AppModFilterList::Count() const { return app_.files().FilterList().Count(); }

// A number without a record gives an empty name, so an unnamed filter and a missing one look the
// same here.
ByteString AppModFilterList::Name(std::int16_t n) const {
    const FilterRecord* record = app_.files().FilterList().at(n);
    return record != nullptr ? record->Name : ByteString();
}

ByteString AppModFilterList::Definition(std::int16_t n) const {
    const FilterRecord* record = app_.files().FilterList().at(n);
    return record != nullptr ? record->Definition : ByteString();
}

// A number without a record is ignored and adds nothing. Name and definition are replaced
// together.
void AppModFilterList::Set(std::int16_t n, ByteView name, ByteView definition) {
    if (FilterRecord* record = app_.files().FilterList().at(n)) {
        record->Name = ByteString(name);
        record->Definition = ByteString(definition);
    }
}

// The new record starts with an empty definition, which Set can fill in later.
std::int16_t AppModFilterList::Append(ByteView name) {
    return app_.files().FilterList().Append(FilterRecord{ByteString(name), ByteString()});
}

void AppModFilterList::Delete(std::int16_t n) { app_.files().FilterList().DeleteFilter(n); }

namespace {

class AppModFiltersServices final : public AppModWindowServicesOf<FiltersServices> {
public:
    AppModFiltersServices(AppMod& app, QWidget* mainWindow)
        : AppModWindowServicesOf(app, ToolWindowKind::Filters, mainWindow), list_(app) {}

    FilterListAccess& FilterList() override { return list_; }
    // Filters.kf is saved at once (a crash loses no applied filter) and the
    // text search dialog is refreshed while it is visible.
    void FiltersChanged() override {
        // The save comes before the refresh, and visibility is tested before TextSearch() is asked
        // for, so a hidden dialog is left alone.
        app_.files().SaveFilters();
        if (app_.tools().IsToolVisible(ToolWindowKind::TextSearch))
            app_.tools().TextSearch().UpdateFilters();
    }
    void Unload() override { app_.tools().UnloadTool(ToolWindowKind::Filters); }

private:
    AppModFilterList list_;
};

class FiltersToolWindow final : public ToolWindowHolder<FiltersWindow, Filters> {
public:
    FiltersToolWindow(AppMod& app, QWidget* mainWindow)
        : ToolWindowHolder(
              app.monitors(), mainWindow,
              new Filters(std::make_unique<AppModFiltersServices>(app, mainWindow), mainWindow)) {}
    void Switch() override {
        if (Filters* f = widget()) f->Switch();
    }
};

}  // namespace

std::unique_ptr<FiltersWindow> MakeFiltersWindow(AppMod& app, QWidget* mainWindow) {
    return std::make_unique<FiltersToolWindow>(app, mainWindow);
}

}  // namespace ostrel
