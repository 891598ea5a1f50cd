#pragma once

#include <cstdint>
#include <filesystem>

#include "base/byte_string.h"
#include "client/session/state/filter_list.h"
#include "client/session/state/recent_servers.h"

namespace ostrel {

// The two files of the data folder the client keeps while it runs: the
// recent servers and the saved search filters.
class ServerFiles {
public:
    static std::filesystem::path DefaultServersPath();  // Servers.dat in the data folder
    static std::filesystem::path DefaultFiltersPath();  // Filters.kf in the data folder

    RecentServerList& RecentServers() { return recentServers_; }
    const RecentServerList& RecentServers() const { return recentServers_; }
    FilterRecordList& FilterList() { return filterList_; }
    const FilterRecordList& FilterList() const { return filterList_; }

    void LoadServers(const std::filesystem::path& path = DefaultServersPath());
    bool SaveServers(const std::filesystem::path& path = DefaultServersPath()) const;
    void LoadFilters(const std::filesystem::path& path = DefaultFiltersPath());
    bool SaveFilters(const std::filesystem::path& path = DefaultFiltersPath()) const;

private:
    RecentServerList recentServers_;
    FilterRecordList filterList_;
};

}  // namespace ostrel
