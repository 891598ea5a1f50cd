#pragma once

// The filter editor (client/playback/filters/filters.h) as the client state holds
// it: behind FiltersWindow, over AppMod::FilterList.

#include <QWidget>
#include <memory>

#include "client/playback/filters/filters_services.h"
#include "client/session/state/client_windows.h"

namespace ostrel {

class AppMod;

// AppMod::FilterList as the playback windows see it.
class AppModFilterList final : public FilterListAccess {
public:
    explicit AppModFilterList(AppMod& app) : app_(app) {}
    std::int16_t Count() const override;
    ByteString Name(std::int16_t n) const override;
    ByteString Definition(std::int16_t n) const override;
    void Set(std::int16_t n, ByteView name, ByteView definition) override;
    std::int16_t Append(ByteView name) override;
    void Delete(std::int16_t n) override;

private:
    AppMod& app_;
};

// What every change in the editor does beyond the list: Filters.kf is
// saved at once (a crash loses no applied filter) and the text search
// dialog is refreshed while it is visible.
void FiltersChangedInEditor(AppMod& app);

// `app` and `mainWindow` (may be null) must outlive the window.
std::unique_ptr<FiltersWindow> MakeFiltersWindow(AppMod& app, QWidget* mainWindow);

}  // namespace ostrel
