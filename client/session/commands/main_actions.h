#pragma once

// Every command of the main window, declared once: where it sits (a menu of
// the menu bar, the wall's context menu, the left tool bar, a key of the main
// window or a shared hot key of the other windows), its caption, its
// shortcut, the right it needs and what decides whether it is enabled. The
// main window builds its menus, tool bar, captions, item states and key
// handling from this table, and the shared hot keys of the other windows are
// its GlobalKey rows; every command is then run by the command router
// (command_router.h), and a command added here without a handler stops the
// program at start-up. The right of a row is the only record of it: the
// router refuses the command without it, and a login's rights enable the
// rows that carry it (RightBoundRows).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/foundation/ui/key_codes.h"
#include "client/session/state/user_rights.h"

namespace ostrel {

enum class MainCommand : std::uint8_t {
    None,  // the parent of a top-level entry
    // Submenus: they only hold items.
    MainMenu,
    Toolbox,
    AdminTools,
    ProfileM,
    LoadTemplate,
    WindowM,
    TextMenu,
    SelectionMenu,
    Zoom,
    ResizeMonitor,
    // The menu bar.
    MonitorM,
    PlayerM,
    mViews,
    Statistics,
    FilterTool,
    Arch,
    Cleanup,
    Settings,
    LoadProfile,  // the argument is the profile number
    SaveProfile,
    ProfileCopy,
    ProfilePaste,
    ProfileClear,
    Template,  // the argument is the layout: 5, 7, 12, 16 or 21 tiles plus one
    ImageFit,
    Nine,
    Sixteen,
    TileM,
    CascadeM,
    PrintMonitors,
    Logoff,
    Quit,
    // The wall's context menu.
    Playback,
    TextSearchMenu,
    TextReport,
    SelectAll,
    SelectionToNewMonitor,
    MotionSearch,
    ToClipboard,
    ShowCoordinates,
    ZoomFull,
    ZoomSelected,
    Resize1_1,
    ResizeDouble,
    ResizeHalf,
    ResizeImageSize,
    mPrint,
    Clone,
    SWMClose,
    MonitorProperties,
    // The tool bar's buttons.
    ToolbarMonitor,
    ToolbarPlayer,
    ToolbarCorpViews,
    // Keys only.
    FocusNextWindow,
    SnapOrPlace,  // G
    SetNextReceiver,
    PreviousFrameSearch,
    NextFrameSearch,
    SwitchSingleWindow,  // the last one: kMainCommandCount follows it
};
inline constexpr std::size_t kMainCommandCount =
    static_cast<std::size_t>(MainCommand::SwitchSingleWindow) + 1;

enum class ActionPlace : std::uint8_t {
    MenuBar,      // under the menu bar's Menu
    ContextMenu,  // the wall's context menu
    ToolBar,      // a button of the left bar
    MainKey,      // a key of the main window's own handler
    GlobalKey,    // a shared hot key of every other window
};

// What sets an entry's Enabled state.
enum class Enabling : std::uint8_t {
    Always,          // never disabled
    Rights,          // the user's rights after each login (in the order of rightsOrder)
    ContextRule,     // set for the active tile just before the context menu opens
    PasteAvailable,  // a profile was copied and another one is current
    CorpConf,        // shown only while the corporate configuration is switched on
};

struct MainAction {
    std::string_view name;  // unique within its place
    ActionPlace place;
    MainCommand command;
    bool submenu = false;
    MainCommand parent = MainCommand::None;  // the submenu that holds the entry
    bool separatorBefore = false;
    std::int16_t captionId = 0;        // text id; 0: the fixed text
    std::string_view fixedText{};      // used when captionId is 0
    KeyPress key{};                    // keyCode 0: no shortcut
    bool anyModifiers = false;         // the key matches whatever modifiers are held
    std::optional<UserRight> right{};  // needed to run the command
    Enabling enabling = Enabling::Always;
    std::uint8_t rightsOrder = 0;  // Enabling::Rights: 1, 2, ... the order a login sets them in
    std::int16_t argument = 0;
};

namespace main_actions_detail {

constexpr KeyPress Ctrl(char c) { return {static_cast<std::uint16_t>(c), kCtrlMask}; }
constexpr KeyPress Plain(std::uint16_t code) { return {code, 0}; }
constexpr KeyPress F(int n) { return {static_cast<std::uint16_t>(kVkF1 + n - 1), 0}; }

constexpr MainAction Sub(std::string_view name, ActionPlace place, MainCommand command,
                         MainCommand parent, std::int16_t caption, bool separatorBefore = false) {
    MainAction a{name, place, command};
    a.submenu = true;
    a.parent = parent;
    a.captionId = caption;
    a.separatorBefore = separatorBefore;
    return a;
}

constexpr MainAction Item(std::string_view name, ActionPlace place, MainCommand command,
                          MainCommand parent, std::int16_t caption, KeyPress key = {},
                          std::optional<UserRight> right = std::nullopt,
                          Enabling enabling = Enabling::Always) {
    MainAction a{name, place, command};
    a.parent = parent;
    a.captionId = caption;
    a.key = key;
    a.right = right;
    a.enabling = enabling;
    return a;
}

constexpr MainAction Menu(std::string_view name, MainCommand command, MainCommand parent,
                          std::int16_t caption, KeyPress key = {}) {
    return Item(name, ActionPlace::MenuBar, command, parent, caption, key);
}

// A menu item that a login's rights enable; `order`: its place in that update.
constexpr MainAction RightMenu(std::string_view name, MainCommand command, MainCommand parent,
                               std::int16_t caption, KeyPress key, UserRight right,
                               std::uint8_t order) {
    MainAction a =
        Item(name, ActionPlace::MenuBar, command, parent, caption, key, right, Enabling::Rights);
    a.rightsOrder = order;
    return a;
}

constexpr MainAction Fixed(MainAction a, std::string_view text) {
    a.captionId = 0;
    a.fixedText = text;
    return a;
}

constexpr MainAction WithArgument(MainAction a, std::int16_t argument) {
    a.argument = argument;
    return a;
}

// A context submenu enabled for the active tile just before the menu opens.
constexpr MainAction Ruled(MainAction a) {
    a.enabling = Enabling::ContextRule;
    return a;
}

constexpr MainAction AfterSeparator(MainAction a) {
    a.separatorBefore = true;
    return a;
}

constexpr MainAction Context(std::string_view name, MainCommand command, MainCommand parent,
                             std::int16_t caption, Enabling enabling = Enabling::Always,
                             std::optional<UserRight> right = std::nullopt) {
    return Item(name, ActionPlace::ContextMenu, command, parent, caption, {}, right, enabling);
}

constexpr MainAction Key(std::string_view name, MainCommand command, KeyPress key,
                         bool anyModifiers = false, std::int16_t argument = 0) {
    MainAction a{name, ActionPlace::MainKey, command};
    a.key = key;
    a.anyModifiers = anyModifiers;
    a.argument = argument;
    return a;
}

constexpr MainAction Global(std::string_view name, MainCommand command, KeyPress key,
                            std::optional<UserRight> right, std::int16_t caption,
                            std::int16_t argument = 0) {
    MainAction a{name, ActionPlace::GlobalKey, command};
    a.key = key;
    a.right = right;
    a.captionId = caption;
    a.argument = argument;
    return a;
}

using enum MainCommand;
using enum UserRight;
constexpr ActionPlace kMenu = ActionPlace::MenuBar;
constexpr ActionPlace kContext = ActionPlace::ContextMenu;

// In the order the entries appear in their menus and bars.
inline constexpr auto kMainActions = std::to_array<MainAction>({
    // --- the menu bar ---
    Sub("MainMenu", kMenu, MainMenu, None, 9),
    Sub("Toolbox", kMenu, Toolbox, MainMenu, 10),
    Menu("MonitorM", MonitorM, Toolbox, 16, Ctrl('M')),
    RightMenu("PlayerM", PlayerM, Toolbox, 17, Ctrl('P'), RightPlayback, 4),
    Menu("mViews", mViews, Toolbox, 157),
    Sub("AdminTools", kMenu, AdminTools, MainMenu, 11),
    RightMenu("Statistics", Statistics, AdminTools, 18, Ctrl('R'), RightReports, 6),
    RightMenu("FilterTool", FilterTool, AdminTools, 19, Ctrl('F'), RightFilters, 8),
    RightMenu("Arch", Arch, AdminTools, 20, Ctrl('A'), RightArchive, 1),
    RightMenu("Cleanup", Cleanup, AdminTools, 21, Ctrl('D'), RightCleanup, 2),
    RightMenu("Settings", Settings, AdminTools, 22, Ctrl('S'), RightSettings, 7),
    Sub("ProfileM", kMenu, ProfileM, MainMenu, 12, true),
    WithArgument(Fixed(Menu("Profile1", LoadProfile, ProfileM, 0, F(1)), "Profile 1"), 1),
    WithArgument(Fixed(Menu("Profile2", LoadProfile, ProfileM, 0, F(2)), "Profile 2"), 2),
    WithArgument(Fixed(Menu("Profile3", LoadProfile, ProfileM, 0, F(3)), "Profile 3"), 3),
    WithArgument(Fixed(Menu("Profile4", LoadProfile, ProfileM, 0, F(4)), "Profile 4"), 4),
    RightMenu("SaveProfile", SaveProfile, ProfileM, 23, {}, RightSaveProfile, 5),
    Menu("ProfileCopy", ProfileCopy, ProfileM, 24),
    Item("ProfilePaste", kMenu, ProfilePaste, ProfileM, 25, {}, std::nullopt,
         Enabling::PasteAvailable),
    Menu("ProfileClear", ProfileClear, ProfileM, 26),
    Sub("LoadTemplate", kMenu, LoadTemplate, ProfileM, 27),
    WithArgument(Fixed(Menu("PT5_1", Template, LoadTemplate, 0), "5+1"), 5),
    WithArgument(Fixed(Menu("PT7_1", Template, LoadTemplate, 0), "7+1"), 7),
    WithArgument(Fixed(Menu("PT12_1", Template, LoadTemplate, 0), "12+1"), 12),
    WithArgument(Fixed(Menu("PT16_1", Template, LoadTemplate, 0), "16+1 (Wide)"), 16),
    WithArgument(Fixed(Menu("PT21_1", Template, LoadTemplate, 0), "21+1 (Wide)"), 21),
    Sub("WindowM", kMenu, WindowM, MainMenu, 13),
    Item("ImageFit", kMenu, ImageFit, WindowM, 28, {}, std::nullopt, Enabling::ContextRule),
    Fixed(Menu("Nine", Nine, WindowM, 0), "3x3"),
    Fixed(Menu("Sixteen", Sixteen, WindowM, 0), "4x4"),
    Menu("TileM", TileM, WindowM, 29),
    Menu("CascadeM", CascadeM, WindowM, 30),
    AfterSeparator(Menu("PrintMonitors", PrintMonitors, MainMenu, 31)),
    AfterSeparator(Menu("Logoff", Logoff, MainMenu, 14, Ctrl('L'))),
    Menu("Quit", Quit, MainMenu, 15, Ctrl('Q')),

    // --- the wall's context menu ---
    Context("Playback", Playback, None, 32, Enabling::ContextRule, RightPlayback),
    Ruled(Sub("TextMenu", kContext, TextMenu, None, 33)),
    Context("TextSearchMenu", TextSearchMenu, TextMenu, 34, Enabling::ContextRule),
    Context("TextReport", TextReport, TextMenu, 18, Enabling::ContextRule, RightReports),
    AfterSeparator(Context("SelectAll", SelectAll, None, 35, Enabling::ContextRule)),
    Ruled(Sub("SelectionMenu", kContext, SelectionMenu, None, 36)),
    Context("SelectionToNewMonitor", SelectionToNewMonitor, SelectionMenu, 37),
    Context("MotionSearch", MotionSearch, SelectionMenu, 38, Enabling::ContextRule),
    Context("ToClipboard", ToClipboard, SelectionMenu, 39),
    Context("ShowCoordinates", ShowCoordinates, SelectionMenu, 40, Enabling::ContextRule),
    Ruled(Sub("Zoom", kContext, Zoom, None, 41)),
    Context("ZoomFull", ZoomFull, Zoom, 42),
    Context("ZoomSelected", ZoomSelected, Zoom, 43, Enabling::ContextRule),
    Sub("ResizeMonitor", kContext, ResizeMonitor, None, 44),
    Fixed(Context("Resize1_1", Resize1_1, ResizeMonitor, 0), "1:1"),
    Context("ResizeDouble", ResizeDouble, ResizeMonitor, 45),
    Context("ResizeHalf", ResizeHalf, ResizeMonitor, 46),
    Context("ResizeImageSize", ResizeImageSize, ResizeMonitor, 47),
    Context("mPrint", mPrint, None, 31),
    AfterSeparator(Context("Clone", Clone, None, 48)),
    Context("SWMClose", SWMClose, None, 2),
    Context("MonitorProperties", MonitorProperties, None, 49),

    // --- the left bar's tool buttons ---
    Item("Toolbar1 button 1", ActionPlace::ToolBar, ToolbarMonitor, None, 16),
    [] {
        MainAction a = Item("Toolbar1 button 2", ActionPlace::ToolBar, ToolbarPlayer, None, 17, {},
                            RightPlayback, Enabling::Rights);
        a.rightsOrder = 3;
        return a;
    }(),
    Item("Toolbar1 button 3", ActionPlace::ToolBar, ToolbarCorpViews, None, 157, {}, std::nullopt,
         Enabling::CorpConf),

    // --- the main window's own keys (menu shortcuts go to their items first) ---
    Key("Ctrl+Tab", FocusNextWindow, {kVkTab, kCtrlMask}),
    Key("G", SnapOrPlace, Plain('G'), true),
    Key("N", SetNextReceiver, Plain('N'), true),
    Key("O", PreviousFrameSearch, Plain('O'), true),
    Key("P", NextFrameSearch, Plain('P'), true),
    Key("M", MotionSearch, Plain('M'), true),
    Key("Alt+Enter", SwitchSingleWindow, {kVkReturn, kAltMask}),
    Key("F5", LoadProfile, F(5), false, 5),
    Key("F6", LoadProfile, F(6), false, 6),
    Key("F7", LoadProfile, F(7), false, 7),
    Key("F8", LoadProfile, F(8), false, 8),
    Key("F9", LoadProfile, F(9), false, 9),
    Key("F10", LoadProfile, F(10), false, 10),
    Key("F11", LoadProfile, F(11), false, 11),
    Key("F12", LoadProfile, F(12), false, 12),

    // --- the hot keys every other window shares (the modifiers compared as a whole) ---
    Global("Ctrl+A", Arch, Ctrl('A'), RightArchive, 20),
    Global("Ctrl+D", Cleanup, Ctrl('D'), RightCleanup, 21),
    Global("Ctrl+F", FilterTool, Ctrl('F'), RightFilters, 19),
    Global("Ctrl+K", MonitorM, Ctrl('K'), std::nullopt, 16),
    Global("Ctrl+L", Logoff, Ctrl('L'), std::nullopt, 14),
    Global("Ctrl+P", PlayerM, Ctrl('P'), RightPlayback, 17),
    Global("Ctrl+R", Statistics, Ctrl('R'), RightReports, 18),
    Global("Ctrl+S", Settings, Ctrl('S'), RightSettings, 22),
    Global("Esc", LoadProfile, Plain(kVkEscape), std::nullopt, 0, 0),
    Global("F1", LoadProfile, F(1), std::nullopt, 0, 1),
    Global("F2", LoadProfile, F(2), std::nullopt, 0, 2),
    Global("F3", LoadProfile, F(3), std::nullopt, 0, 3),
    Global("F4", LoadProfile, F(4), std::nullopt, 0, 4),
    Global("F5", LoadProfile, F(5), std::nullopt, 0, 5),
    Global("F6", LoadProfile, F(6), std::nullopt, 0, 6),
    Global("F7", LoadProfile, F(7), std::nullopt, 0, 7),
    Global("F8", LoadProfile, F(8), std::nullopt, 0, 8),
    Global("F9", LoadProfile, F(9), std::nullopt, 0, 9),
    Global("F10", LoadProfile, F(10), std::nullopt, 0, 10),
    Global("F11", LoadProfile, F(11), std::nullopt, 0, 11),
    Global("F12", LoadProfile, F(12), std::nullopt, 0, 12),
    Global("Alt+Enter", SwitchSingleWindow, {kVkReturn, kAltMask}, std::nullopt, 0),
});

}  // namespace main_actions_detail

using main_actions_detail::kMainActions;

// True when the entry's shortcut is that key press.
constexpr bool MatchesKey(const MainAction& action, KeyPress key) {
    if (action.key.keyCode == 0 || action.key.keyCode != key.keyCode) return false;
    return action.anyModifiers || action.key.shift == key.shift;
}

// The entry of that place whose shortcut the key press is; null for none.
constexpr const MainAction* FindActionByKey(ActionPlace place, KeyPress key) {
    for (const MainAction& action : kMainActions) {
        if (action.place == place && MatchesKey(action, key)) return &action;
    }
    return nullptr;
}

// The entry of that place with that name; null for none.
constexpr const MainAction* FindActionByName(ActionPlace place, std::string_view name) {
    for (const MainAction& action : kMainActions) {
        if (action.place == place && action.name == name) return &action;
    }
    return nullptr;
}

// The number of rows whose Enabled state follows the rights.
inline constexpr std::size_t kRightBoundRowCount = [] {
    std::size_t count = 0;
    for (const MainAction& action : kMainActions) count += action.enabling == Enabling::Rights;
    return count;
}();

// The rows whose Enabled state follows the rights, in the order a login's
// rights set them (their rightsOrder); each is enabled when MayRun.
constexpr std::array<const MainAction*, kRightBoundRowCount> RightBoundRows() {
    std::array<const MainAction*, kRightBoundRowCount> rows{};
    for (const MainAction& action : kMainActions) {
        if (action.enabling == Enabling::Rights && action.rightsOrder >= 1 &&
            action.rightsOrder <= rows.size())
            rows[action.rightsOrder - 1u] = &action;
    }
    return rows;
}

// Each right-bound row has a place of its own among 1..kRightBoundRowCount,
// and no other row has one.
constexpr bool EveryRightBoundRowHasItsPlace() {
    for (const MainAction* row : RightBoundRows()) {
        if (row == nullptr) return false;
    }
    for (const MainAction& action : kMainActions) {
        if ((action.rightsOrder != 0) != (action.enabling == Enabling::Rights)) return false;
    }
    return true;
}
static_assert(EveryRightBoundRowHasItsPlace());

// The right a command needs, the one of every row that runs it; none when
// it needs none.
constexpr std::optional<UserRight> CommandRight(MainCommand command) {
    for (const MainAction& action : kMainActions) {
        if (action.command == command) return action.right;
    }
    return std::nullopt;
}

// Every row of a command asks the same right: the router refuses the
// command, whichever row or key it comes from, by that one right.
constexpr bool EveryRowAsksItsCommandsRight() {
    for (const MainAction& action : kMainActions) {
        if (action.right != CommandRight(action.command)) return false;
        if (action.enabling == Enabling::Rights && !action.right) return false;
    }
    return true;
}
static_assert(EveryRowAsksItsCommandsRight());

// The position of an entry in kMainActions.
constexpr std::size_t ActionIndex(const MainAction& action) {
    return static_cast<std::size_t>(&action - kMainActions.data());
}

// The right the entry needs is there (or it needs none).
constexpr bool MayRun(const MainAction& action, UserRights rights) {
    return !action.right || rights.Has(*action.right);
}

// The right the command needs is there (or it needs none).
constexpr bool MayRun(MainCommand command, UserRights rights) {
    const std::optional<UserRight> right = CommandRight(command);
    return !right || rights.Has(*right);
}

// The shared hot key of every window but the main window: the GlobalKey
// row for that key press, the modifier state compared as a whole
// (Ctrl+Shift+A is not Ctrl+A); null when no row matches or when the row's
// right is missing.
const MainAction* FindGlobalHotkey(KeyPress key, UserRights rights);

}  // namespace ostrel
