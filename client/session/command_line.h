#pragma once

// The program's command line: -a server address, -p port, -f profiles file,
// -u user:password for one automatic login.
//
// The arguments come as the program got them, after Qt took out its own.
// Every argument that starts with "-" and a letter begins a part; any other
// argument belongs to the part before it, joined with a blank (so "-u
// admin:pw" and "-uadmin:pw" are the same, and a dash inside a value such as
// "-amy-host" stays part of the value). Text in front of the first such
// argument is a part of its own. A part's first character, in lower case,
// picks the option; the rest, trimmed of blanks, is the value. Other
// letters and empty parts are ignored; a later part of the same letter
// wins.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/byte_string.h"
#include "client/session/dialogs/login_dialog_state.h"

namespace ostrel {

struct CommandLineOptions {
    std::optional<ByteString> serverAddress;  // a
    std::optional<std::int32_t> serverPort;   // p: 1..65535, anything else 8765
    std::optional<ByteString> profileFile;    // f: as given
    // u: the user and the digest of the password; the password itself is not
    // kept past the parse.
    std::optional<AutoLogin> autoLogin;
};

// The parts, each trimmed, in their order (empty ones included).
std::vector<ByteString> CommandLineParts(const std::vector<ByteString>& arguments);

CommandLineOptions ParseCommandLine(const std::vector<ByteString>& arguments);

// Which arguments belong to a u part (and so carry a password): the caller
// overwrites them once parsed, so the password does not stay readable in the
// process's argument list.
std::vector<bool> PasswordArguments(const std::vector<ByteString>& arguments);

// The profiles file of the f option: an absolute path as it is, a relative
// one inside the data folder.
std::filesystem::path ResolveProfilePath(ByteView value);

}  // namespace ostrel
