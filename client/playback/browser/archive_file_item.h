#pragma once

#include <cstdint>

#include "base/byte_string.h"

namespace ostrel {

// One file of the archive browser's list, as the server's file-list answers
// carry it.
struct ArchiveFileItem {
    ByteString FileName;
    std::int32_t StartDate = 0;  // DateCode
    std::int32_t StartTime = 0;  // TimeCode
    std::int32_t EndDate = 0;
    std::int32_t EndTime = 0;
    std::int32_t FileSize = 0;  // bytes
};

}  // namespace ostrel
