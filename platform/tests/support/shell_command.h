#pragma once

#include <string>

namespace ostrel::test {

// Runs a shell command, returns its standard output; exitCode gets its status.
std::string runCommand(const std::string& command, int& exitCode);

// Whether a program is found on the PATH.
bool toolAvailable(const std::string& tool);

// Quotes a path for the shell.
std::string shellQuoted(const std::string& text);

}  // namespace ostrel::test
