#pragma once

// The client's windows as the focus cycle sees them (its key, Ctrl+Tab, is
// IsFocusCycleKey of key_codes.h): the kinds of tool window with their bits, and the order in which
// the cycle walks the open windows.

#include <array>
#include <cstdint>
#include <vector>

#include "client/foundation/ui/key_codes.h"

namespace ostrel {

// The tool windows, created on first use and unloaded at log-off and quit.
// The first eight carry the bits of ToolWindowMask (1 << their value).
enum class ToolWindowKind : std::uint8_t {
    Browser,
    Filters,
    MonitorTool,
    PlayerTool,
    SettingsTool,
    TextCount,
    TextSearch,
    MessageForm,
    CorpViews,
    LoginForm,
};
inline constexpr std::size_t kToolWindowKindCount = 10;
inline constexpr std::size_t kMaskedToolWindowCount = 8;

// One bit per tool window: 1 Browser, 2 Filters, 4 MonitorTool, 8 PlayerTool,
// 16 SettingsTool, 32 TextCount, 64 TextSearch, 128 MessageForm.
using ToolWindowMask = std::uint8_t;
constexpr ToolWindowMask ToolWindowBit(ToolWindowKind kind) {
    return static_cast<std::size_t>(kind) < kMaskedToolWindowCount
               ? static_cast<ToolWindowMask>(1u << static_cast<unsigned>(kind))
               : ToolWindowMask{0};
}

// Where the focus cycle goes on: 0 monitor windows from slot 1, 1 monitor
// windows after the given slot, 2 player windows after the given slot then
// Browser, 3 Filters, 4 MonitorTool, 5 PlayerTool, 6 SettingsTool,
// 7 TextCount, 8 TextSearch, 9 CorpViews, 10 and above the main window.
using FocusStage = std::uint8_t;

// The stage a window hands Ctrl+Tab on with: the one after it in the cycle.
constexpr FocusStage StageAfter(ToolWindowKind kind) {
    switch (kind) {
        case ToolWindowKind::Browser:
            return 3;
        case ToolWindowKind::Filters:
            return 4;
        case ToolWindowKind::MonitorTool:
            return 5;
        case ToolWindowKind::PlayerTool:
            return 6;
        case ToolWindowKind::SettingsTool:
            return 7;
        case ToolWindowKind::TextCount:
            return 8;
        case ToolWindowKind::TextSearch:
            return 9;
        case ToolWindowKind::CorpViews:
            return 10;
        case ToolWindowKind::MessageForm:
        case ToolWindowKind::LoginForm:
            return 10;
    }
    return 10;
}
inline constexpr FocusStage kStageAfterMonitor = 1;  // with the monitor's own slot
inline constexpr FocusStage kStageAfterPlayer = 2;   // with the player's own slot

// What the cycle sees of the windows at the moment of the key press.
struct FocusView {
    bool singleWindowMode = true;
    // Slot n (from 1; element 0 unused): a window exists there and is visible.
    std::vector<bool> monitorVisible{false};
    std::vector<bool> playerVisible{false};
    // By ToolWindowKind.
    std::array<bool, kToolWindowKindCount> toolVisible{};
};

struct FocusTarget {
    enum class Kind : std::uint8_t { MainWindow, Monitor, Player, Tool };
    Kind kind = Kind::MainWindow;
    std::int16_t index = 0;                         // slot of a monitor or player
    ToolWindowKind tool = ToolWindowKind::Browser;  // for Kind::Tool

    friend bool operator==(const FocusTarget&, const FocusTarget&) = default;
};

// The next window of the cycle from `stage` on: main window, monitor windows
// (separate-window mode only) in slot order, player windows in slot order,
// Browser, Filters, MonitorTool, PlayerTool, SettingsTool, TextCount,
// TextSearch, CorpViews, main window. Hidden windows and empty slots are
// passed over; the walk always ends, at the latest on the main window.
FocusTarget NextFocusTarget(const FocusView& view, FocusStage stage, std::int16_t index);

}  // namespace ostrel
