// Writes the client's skin picture swbuttons.bmp (the shipped copy lives in
// assets/). Usage: write_skin_bitmap <output file>

#include <cstdio>
#include <filesystem>
#include <string>

#include "client/foundation/core/file_replacer.h"
#include "client/monitors/wall/skin_bitmap.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path target = argv[1];
    const ostrel::ByteString bytes = ostrel::MakeSkinBitmapFile();
    const ostrel::FileReplaceResult result = ostrel::ReplaceFile(target, bytes);
    if (!result.ok()) {
        std::fprintf(stderr, "cannot replace %s: %s\n", target.string().c_str(),
                     result.errorText().c_str());
        return 1;
    }
    return 0;
}
