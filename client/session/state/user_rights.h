#pragma once

#include <cstdint>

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

}  // namespace ostrel
