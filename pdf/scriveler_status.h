#pragma once

#include <string>
#include <string_view>

namespace ostrel {

// The error numbers a caller of a printer object already knows how to read;
// each comes with one fixed description.
enum class ScrivelerErrc : int {
    None = 0,
    Overflow = 6,
    SubscriptOutOfRange = 9,
    DiskFull = 61,
    PermissionDenied = 70,
    PathFileAccessError = 75,
    PathNotFound = 76,
    PrinterError = 482,
};

struct ScrivelerStatus {
    ScrivelerErrc code = ScrivelerErrc::None;

    bool ok() const { return code == ScrivelerErrc::None; }
    int number() const { return static_cast<int>(code); }
    std::string_view description() const;
    // "<number> - <description>", or "" on success: the form EndDoc returns.
    std::string text() const;

    friend bool operator==(const ScrivelerStatus&, const ScrivelerStatus&) = default;
};

// A value with the status of the operation that made it; value is meaningful
// only when status.ok().
template <class T>
struct ScrivelerResult {
    T value{};
    ScrivelerStatus status;

    bool ok() const { return status.ok(); }
};

template <class T>
ScrivelerResult<T> scrivelerFailure(ScrivelerErrc code) {
    return ScrivelerResult<T>{T{}, ScrivelerStatus{code}};
}

}  // namespace ostrel
