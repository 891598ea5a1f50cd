// Writes the client's skin picture swbuttons.bmp (the shipped copy lives in
// assets/). Usage: write_skin_bitmap <output file>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "client/monitors/skin_bitmap.h"

// Returns 2 for wrong usage, 1 when writing or replacing fails, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path target = argv[1];
    std::filesystem::path temporary = target;
    // Written beside the target and renamed over it afterwards, so a failed write leaves an
    // existing target as it was.
    temporary += ".tmp";
    const ostrel::ByteString bytes = ostrel::MakeSkinBitmapFile();
    {
        // The enclosing block closes the stream before the rename, which Windows can refuse for an
        // open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Also catches a failed open, since the stream's error state persists.
        if (!out.flush()) {
            std::fprintf(stderr, "cannot write %s\n", temporary.string().c_str());
            return 1;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::fprintf(stderr, "cannot replace %s: %s\n", target.string().c_str(),
                     error.message().c_str());
        std::filesystem::remove(temporary, error);
        return 1;
    }
    return 0;
}
