/*
 * Runs shell commands through popen(), collecting output and exit code, and quotes text for use in
 * them.
 */
#include "platform/tests/support/shell_command.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace ostrel::test {

std::string runCommand(const std::string& command, int& exitCode) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        exitCode = -1;
        return output;
    }
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    // A shell ended by a signal has no exit code and gives -1, like a failed popen().
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

bool toolAvailable(const std::string& tool) {
    int exitCode = 0;
    runCommand("command -v " + tool + " >/dev/null 2>&1", exitCode);
    return exitCode == 0;
}

std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        // Nothing can be escaped inside single quotes, so the quoting closes, adds an escaped
        // quote and opens again: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace ostrel::test
