/*
 * Keeps one handler per command in an array indexed by the enum value and runs it once the right
 * is confirmed. RunCommand and RunAction test the right by command, RunHotkey by the matched row,
 * and both ways end in Dispatch, which tests no right itself. Handlers must be added before
 * RequireEveryHandler is called, since it throws on any gap.
 */
#include "client/session/commands/command_router.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "client/foundation/core/string_helpers.h"
#include "client/session/state/client_windows.h"

namespace ostrel {

namespace {

// The enumerators count up from 0 without gaps and kMainCommandCount is the last plus one, so each
// named command has a valid slot.
std::size_t slotOf(MainCommand command) { return static_cast<std::size_t>(command); }

bool isSubmenu(MainCommand command) {
    for (const MainAction& action : kMainActions) {
        if (action.command == command && action.submenu) return true;
    }
    // None has no row of its own but counts as a submenu, since it cannot run.
    return command == MainCommand::None;
}

}  // namespace

CommandRouter::CommandRouter(std::function<UserRights()> rights) : rights_(std::move(rights)) {}

void CommandRouter::Handle(MainCommand command, Handler handler) {
    handlers_[slotOf(command)] = std::move(handler);
}

void CommandRouter::Handle(std::initializer_list<MainCommand> commands,
                           const std::function<void()>& handler) {
    // Each wrapper holds its own copy of handler, because the referenced object may be gone after
    // this call; the argument is dropped.
    for (MainCommand command : commands) Handle(command, [handler](std::int16_t) { handler(); });
}

void CommandRouter::RunCommand(MainCommand command, std::int16_t argument) {
    // The rights are asked for anew at each run, so a change takes effect with the next command.
    if (MayRun(command, rights_())) Dispatch(command, argument);
}

void CommandRouter::Dispatch(MainCommand command, std::int16_t argument) {
    // A copy: a handler may replace the handlers while it runs.
    const Handler handler = handlers_[slotOf(command)];
    if (handler) handler(argument);
}

void CommandRouter::RunAction(const MainAction& action) {
    // The row's right is its command's (main_actions.h checks that).
    RunCommand(action.command, action.argument);
}

bool CommandRouter::RunHotkey(KeyPress key) {
    const MainAction* action = FindGlobalHotkey(key, rights_());
    if (action == nullptr) return false;
    // FindGlobalHotkey refused the row when its right is missing.
    Dispatch(action->command, action->argument);
    // True means a permitted row matched, even if its command has no handler.
    return true;
}

void CommandRouter::EnableRightBoundItems(MainWindowServices& window, UserRights rights) {
    for (const MainAction* row : RightBoundRows())
        window.SetItemEnabled(*row, MayRun(*row, rights));
}

std::vector<MainCommand> CommandRouter::Unhandled() const {
    std::vector<MainCommand> missing;
    for (const MainAction& action : kMainActions) {
        if (isSubmenu(action.command) || handlers_[slotOf(action.command)]) continue;
        // A command can have several rows, as LoadProfile has for its profile keys, but is listed
        // once.
        if (std::ranges::find(missing, action.command) == missing.end())
            missing.push_back(action.command);
    }
    return missing;
}

void CommandRouter::RequireEveryHandler() const {
    const std::vector<MainCommand> missing = Unhandled();
    if (missing.empty()) return;
    std::vector<std::string_view> names;
    for (MainCommand command : missing) names.push_back(CommandName(command));
    throw std::logic_error("These commands have no handler: " + JoinNames(names) + ".");
}

// The first row in table order wins: MotionSearch gives "MotionSearch", not its key row "M". A
// command without a row, such as None, gives an empty view.
std::string_view CommandName(MainCommand command) {
    for (const MainAction& action : kMainActions) {
        if (action.command == command) return action.name;
    }
    return {};
}

}  // namespace ostrel
