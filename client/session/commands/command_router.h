#pragma once

// The one way a command of the action table (main_actions.h) runs, whether
// it comes from a menu, the tool bar, a key of the main window or a shared
// hot key of another window. Each feature adds the handlers of its own
// commands (the tool windows', the wall's, the profiles' ...); the program
// checks at start-up that every command of the table has one. Adding a
// command is one row of the table and one handler beside its feature; the
// right a row names is checked here, never by a handler.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "client/foundation/ui/key_codes.h"
#include "client/session/commands/main_actions.h"
#include "client/session/state/command_runner.h"
#include "client/session/state/user_rights.h"

namespace ostrel {

class CommandRouter final : public CommandRunner {
public:
    // Runs one command; `argument` is its row's (the profile number, the layout).
    using Handler = std::function<void(std::int16_t argument)>;

    // `rights`: the user's rights at the moment a row runs.
    explicit CommandRouter(std::function<UserRights()> rights);

    // The handler of a command; a later one replaces it.
    void Handle(MainCommand command, Handler handler);
    // The same handler, taking no argument, for several commands.
    void Handle(std::initializer_list<MainCommand> commands, const std::function<void()>& handler);

    // The one entry: runs the command's handler (nothing for a submenu, which
    // only opens, or for a command nobody handles). Nothing when the right
    // the command's rows name is missing.
    void RunCommand(MainCommand command, std::int16_t argument = 0);
    // A row of the table: its command with its argument; nothing when the
    // row's right is missing.
    void RunAction(const MainAction& action);
    // A key of a window but the main window: the shared hot key (GlobalKey
    // row) for that key press runs. False when no row matches it or its
    // right is missing.
    bool RunHotkey(KeyPress key) override;
    // Each right-bound row of the table enabled on the window by `rights`.
    void EnableRightBoundItems(MainWindowServices& window, UserRights rights) override;

    // The commands of the table that can run (not submenus) with no handler.
    std::vector<MainCommand> Unhandled() const;
    // Throws std::logic_error naming the unhandled commands, if any: the
    // program checks its wiring once at start-up.
    void RequireEveryHandler() const;

private:
    // The command's handler with the argument, the right already checked.
    void Dispatch(MainCommand command, std::int16_t argument);

    std::function<UserRights()> rights_;
    std::array<Handler, kMainCommandCount> handlers_;
};

// The name of a command's first row ("Arch", "Ctrl+Tab").
std::string_view CommandName(MainCommand command);

}  // namespace ostrel
