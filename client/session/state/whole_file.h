#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/byte_string.h"

namespace ostrel {

// The whole contents of a file; nothing when it does not exist or cannot be
// read. Files of more than `maxBytes` are refused rather than read into
// memory.
std::optional<ByteString> ReadWholeFile(const std::filesystem::path& path,
                                        std::uintmax_t maxBytes = 64u * 1024u * 1024u);

// Replaces `path` with `contents` through the one file replacer
// (ReplaceFile: a unique temporary file beside it, flushed to disk, renamed
// over it), so a crash leaves either the old file or the new one, never half
// of one. The folder is created when missing. False when any step fails (the
// old file is then left as it was).
bool ReplaceFileContents(const std::filesystem::path& path, ByteView contents);

}  // namespace ostrel
