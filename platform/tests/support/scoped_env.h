#pragma once

#include <optional>
#include <string>

namespace ostrel::test {

// Sets an environment variable for the life of the object, then restores
// its old value (or its absence).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    // A null value unsets the variable for the object's life.
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// The variable's value, or "" when it is not set.
const char* envOrEmpty(const char* name);

}  // namespace ostrel::test
