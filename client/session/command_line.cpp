/*
 * Reads the argument list in two passes: CommandLineParts joins the arguments into parts, then
 * ParseCommandLine picks an option by each part's first letter and copies the value out.
 * PasswordArguments walks the same list separately with the same startsPart test, and its flags
 * line up index by index with the arguments. The parts are overwritten only after their values are
 * copied, because one of them can hold a password.
 */
#include "client/session/command_line.h"

#include <algorithm>

#include "client/foundation/core/data_folder.h"
#include "client/foundation/core/string_helpers.h"

namespace ostrel {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

ByteView trimBlanks(ByteView text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A dash alone or before a digit, as in "-5", starts no part and is joined as text.
bool startsPart(ByteView argument) {
    return argument.size() >= 2 && argument[0] == '-' && isAsciiLetter(argument[1]);
}

// Overwrites the bytes before they go back to the allocator.
void wipe(ByteString& secret) {
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

}  // namespace

std::vector<ByteString> CommandLineParts(const std::vector<ByteString>& arguments) {
    std::vector<ByteString> parts;
    ByteString current;
    bool open = false;
    for (const ByteString& argument : arguments) {
        if (startsPart(argument)) {
            if (open) parts.emplace_back(trimBlanks(current));
            current.assign(argument, 1);
            open = true;
            continue;
        }
        if (open && !current.empty()) current += ' ';
        current += argument;
        // Whether a part exists is kept apart from its text: a lone empty argument still yields
        // one empty part.
        open = true;
    }
    if (open) parts.emplace_back(trimBlanks(current));
    wipe(current);
    return parts;
}

CommandLineOptions ParseCommandLine(const std::vector<ByteString>& arguments) {
    CommandLineOptions options;
    std::vector<ByteString> parts = CommandLineParts(arguments);
    for (ByteString& part : parts) {
        if (part.empty()) continue;
        // The part "u admin:pw" gives "admin:pw" here. The view points into the part, so it must
        // be copied before the wipe below.
        const ByteView value = trimBlanks(ByteView(part).substr(1));
        switch (lower(part[0])) {
            case 'a':
                options.serverAddress = ByteString(value);
                break;
            case 'p':
                options.serverPort = StrToLongInRange(value, 1, 65535, 8765);
                break;
            case 'f':
                options.profileFile = ByteString(value);
                break;
            case 'u': {
                // The first colon splits, so "admin:a:b" is user "admin" with password "a:b".
                // Without a colon an earlier login stays.
                const std::size_t colon = value.find(':');
                if (colon == ByteView::npos) break;
                options.autoLogin = AutoLogin{ByteString(value.substr(0, colon)),
                                              PWHash::fromPassword(value.substr(colon + 1))};
                break;
            }
            default:
                break;
        }
    }
    for (ByteString& part : parts) wipe(part);
    return options;
}

std::vector<bool> PasswordArguments(const std::vector<ByteString>& arguments) {
    std::vector<bool> secret(arguments.size(), false);
    bool inUserPart = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // The flag carries over to the following arguments until the next part starts: "-u",
        // "admin:pw", "-p", "80" gives true, true, false, false.
        if (startsPart(arguments[i])) inUserPart = lower(arguments[i][1]) == 'u';
        secret[i] = inUserPart;
    }
    return secret;
}

std::filesystem::path ResolveProfilePath(ByteView value) {
    const std::filesystem::path path{std::string(value)};
    if (path.is_absolute()) return path;
    return dataFolder() / path;
}

}  // namespace ostrel
