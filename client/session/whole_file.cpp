/*
 * Loads a file into memory under a size cap, and saves one by filling a temporary neighbour and
 * renaming it over the target. Failure comes back as an empty optional or false.
 */
#include "client/session/whole_file.h"

#include <fstream>
#include <system_error>

namespace ostrel {

std::optional<ByteString> ReadWholeFile(const std::filesystem::path& path,
                                        std::uintmax_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // Tested before the buffer is allocated, so the cap bounds memory too; exactly maxBytes
    // passes.
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    ByteString contents(static_cast<std::size_t>(size), '\0');
    in.read(contents.data(), static_cast<std::streamsize>(contents.size()));
    // The file may have shrunk since it was measured; keep what was there.
    contents.resize(static_cast<std::size_t>(in.gcount()));
    return contents;
}

bool ReplaceFileContents(const std::filesystem::path& path, ByteView contents) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temporary = path;
    // Appends without a separator: a.cfg becomes a.cfg.tmp in the same folder.
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        // Pushes buffered bytes out, so a failed write shows in the test below, before the rename
        // replaces the target.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace ostrel
