// Writes the demo corporate layout files Corp_<w>x<h>.dat, one per common
// screen (the shipped copies live in assets/).
// Usage: write_corp_layouts <output folder>

#include <cstdio>
#include <filesystem>
#include <string>

#include "client/foundation/core/file_replacer.h"
#include "client/profiles/corporate/corp_demo_layouts.h"
#include "client/profiles/corporate/corp_views.h"
#include "client/profiles/file/profile_file.h"

// Returns 2 for a wrong argument count, 1 at the first layout that cannot be encoded or written,
// and 0 when the loop finishes. Files replaced before a failure stay in the folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (const ostrel::CorpDemoScreen& screen : ostrel::kCorpDemoScreens) {
        // The screens are listed in pixels but the file name is built from twips, so both sides
        // are converted first.
        const std::string name = ostrel::BuildCorpFileName(ostrel::CorpScreenSize{
            screen.width * ostrel::kCorpTwipsPerPixel, screen.height * ostrel::kCorpTwipsPerPixel});
        const ostrel::ProfileFileEncoding file =
            ostrel::EncodeProfilesFile(ostrel::CorpDemoLayouts(screen));
        // Checked before the target is touched: a refused encoding carries no bytes, and writing
        // it would replace a good layout with an empty file.
        if (!file.result.ok()) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), file.result.message.c_str());
            return 1;
        }
        const std::filesystem::path target = folder / name;
        const ostrel::FileReplaceResult result = ostrel::ReplaceFile(target, file.bytes);
        if (!result.ok()) {
            std::fprintf(stderr, "cannot replace %s: %s\n", target.string().c_str(),
                         result.errorText().c_str());
            return 1;
        }
    }
    return 0;
}
