// Language files come from the user's folder: any bytes must load without
// a crash or a read outside the file's data.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "client/foundation/core/translation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("ostrel-language-fuzz-" + std::to_string(getpid()) + ".lng");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ostrel::TextTable table;
    table.LoadLanguageFile(path);
    (void)table.GetText(0);
    (void)table.GetText(160);
    (void)table.GetText(161);
    return 0;
}
