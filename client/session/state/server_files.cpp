/*
 * Forwards loading and saving to the free functions of the same names; a load replaces the whole
 * list held in memory, and a save leaves that list unchanged.
 */
#include "client/session/state/server_files.h"

#include "client/foundation/core/data_folder.h"

namespace ostrel {

std::filesystem::path ServerFiles::DefaultServersPath() { return dataFilePath("Servers.dat"); }
std::filesystem::path ServerFiles::DefaultFiltersPath() { return dataFilePath("Filters.kf"); }

void ServerFiles::LoadServers(const std::filesystem::path& path) {
    // The qualified name is needed: inside this member, plain LoadServers would find the member
    // itself.
    recentServers_ = ostrel::LoadServers(path);
}

bool ServerFiles::SaveServers(const std::filesystem::path& path) const {
    return ostrel::SaveServers(path, recentServers_);
}

void ServerFiles::LoadFilters(const std::filesystem::path& path) {
    filterList_ = ostrel::LoadFilters(path);
}

bool ServerFiles::SaveFilters(const std::filesystem::path& path) const {
    return ostrel::SaveFilters(path, filterList_);
}

}  // namespace ostrel
