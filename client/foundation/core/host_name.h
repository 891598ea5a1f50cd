#pragma once

#include "base/byte_string.h"

namespace ostrel {

// The computer's host name, or " <> " when the system gives none.
ByteString GetComputerNameText();

}  // namespace ostrel
