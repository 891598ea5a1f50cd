/*
 * Reads a file into memory up to a size limit, and replaces one through ReplaceFile; both report
 * failure by their return value.
 */
#include "client/session/state/whole_file.h"

#include <fstream>
#include <system_error>

#include "client/foundation/core/file_replacer.h"

namespace ostrel {

std::optional<ByteString> ReadWholeFile(const std::filesystem::path& path,
                                        std::uintmax_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A file of exactly maxBytes is still read. If the file grows after this measurement, only the
    // first size bytes are returned.
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    ByteString contents(static_cast<std::size_t>(size), '\0');
    in.read(contents.data(), static_cast<std::streamsize>(contents.size()));
    // The file may have shrunk since it was measured; keep what was there.
    contents.resize(static_cast<std::size_t>(in.gcount()));
    return contents;
}

// The reason for a failure is dropped here; callers learn only that it failed.
bool ReplaceFileContents(const std::filesystem::path& path, ByteView contents) {
    FileReplaceOptions options;
    options.createFolder = true;
    return ReplaceFile(path, contents, options).ok();
}

}  // namespace ostrel
