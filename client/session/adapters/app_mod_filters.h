#pragma once

// The filter editor (client/playback/filters/filters.h) as the client state holds
// it: behind FiltersWindow, over the client state's filter list.

#include <QWidget>
#include <memory>

#include "client/playback/filters/filters_services.h"
#include "client/session/state/client_windows.h"

namespace ostrel {

class AppMod;

// The client state's filter list (ServerFiles::FilterList) as the playback
// windows see it.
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

// `app` and `mainWindow` (may be null) must outlive the window.
std::unique_ptr<FiltersWindow> MakeFiltersWindow(AppMod& app, QWidget* mainWindow);

}  // namespace ostrel
