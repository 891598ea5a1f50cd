// The recording server's configuration file and fault scripts: any text is
// either read or refused with a message, never a crash or an over-read.

#include <cstddef>
#include <cstdint>
#include <string>

#include "server/fault_script.h"
#include "server/server_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto config = ostrel::server::parseServerConfig(text);
    if (!config.config && config.error.empty()) __builtin_trap();
    const auto faults = ostrel::server::parseFaultScript(text);
    if (!faults.script && faults.error.empty()) __builtin_trap();
    return 0;
}
