#pragma once

#include <string>

#include "base/byte_string.h"
#include "pdf/scriveler_status.h"

namespace ostrel::scrivel {

// Writes bytes to a temporary file beside path and renames it over path, so
// an existing file is either replaced whole or left as it was. Failures come
// back as the printer error numbers: a missing folder is PathNotFound, a
// refused one PermissionDenied, a full disk DiskFull, anything else
// PathFileAccessError.
ScrivelerStatus writeFileReplacing(const std::string& path, ByteView bytes);

}  // namespace ostrel::scrivel
