#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ostrel {

// One bit of the rights word of the login answer.
enum class UserRight : std::int32_t {
    RightArchive = 1,
    RightCleanup = 2,
    RightReports = 4,
    RightFilters = 8,
    RightPlayback = 32,
    RightSaveProfile = 64,
    RightSettings = 256,
};

// The rights word of the login answer (field 17). 0 before the first login,
// after a rejected login and after log-off. No bit other than those of
// UserRight is ever tested.
class UserRights {
public:
    constexpr UserRights() = default;
    constexpr explicit UserRights(std::int32_t word) : word_(word) {}
    constexpr UserRights(const UserRights&) = default;
    // Only a named value takes an assignment: rights given to the copy a
    // getter returns would be lost without a word.
    constexpr UserRights& operator=(const UserRights&) & = default;

    constexpr std::int32_t word() const { return word_; }
    constexpr bool Has(UserRight right) const {
        return (word_ & static_cast<std::int32_t>(right)) != 0;
    }

    friend constexpr bool operator==(UserRights, UserRights) = default;

private:
    std::int32_t word_ = 0;
};

// The main window's items whose Enabled state follows the rights.
enum class RightBoundItem : std::uint8_t {
    Arch,
    Cleanup,
    ToolbarPlayerButton,  // button 2 of the main tool bar
    PlayerM,
    SaveProfile,
    Statistics,
    Settings,
    FilterTool,
};

struct RightBoundItemEntry {
    RightBoundItem item;
    std::string_view name;
    UserRight right;
};

// In the order the items are updated after an accepted login.
inline constexpr std::array<RightBoundItemEntry, 8> kRightBoundItems = {{
    {RightBoundItem::Arch, "Arch", UserRight::RightArchive},
    {RightBoundItem::Cleanup, "Cleanup", UserRight::RightCleanup},
    {RightBoundItem::ToolbarPlayerButton, "Toolbar1 button 2", UserRight::RightPlayback},
    {RightBoundItem::PlayerM, "PlayerM", UserRight::RightPlayback},
    {RightBoundItem::SaveProfile, "SaveProfile", UserRight::RightSaveProfile},
    {RightBoundItem::Statistics, "Statistics", UserRight::RightReports},
    {RightBoundItem::Settings, "Settings", UserRight::RightSettings},
    {RightBoundItem::FilterTool, "FilterTool", UserRight::RightFilters},
}};

// The Enabled state of each right-bound item, in the order of kRightBoundItems.
constexpr std::array<bool, kRightBoundItems.size()> MenuStateFor(UserRights rights) {
    std::array<bool, kRightBoundItems.size()> enabled{};
    for (std::size_t i = 0; i < kRightBoundItems.size(); ++i) {
        enabled[i] = rights.Has(kRightBoundItems[i].right);
    }
    return enabled;
}

}  // namespace ostrel
