#include "client/playback/export/avi_file_name.h"

#include "client/foundation/core/data_folder.h"

namespace ostrel {

namespace {

bool replaced(char16_t c) {
    // C0 and C1 controls and DEL, and the characters that separate folders
    // or, elsewhere, drives and streams.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == u'/' || c == u'\\' || c == u':';
}

}  // namespace

std::string SanitizeExportName(ByteView sourceName, const CodePage& codePage) {
    std::u16string text = codePage.toUnicode(sourceName);
    for (char16_t& c : text) {
        if (replaced(c)) c = u'_';
    }
    const std::size_t firstKept = text.find_first_not_of(u'.');
    if (firstKept == std::u16string::npos) return "export";
    std::string name;
    for (std::size_t i = firstKept; i < text.size(); ++i) {
        // Single-byte code pages give no surrogates: one character each.
        const std::string character = utf16ToUtf8(std::u16string_view(&text[i], 1));
        if (name.size() + character.size() > kExportNameMaxBytes) break;
        name += character;
    }
    return name.empty() ? "export" : name;
}

std::filesystem::path ExportsFolder() { return dataFolder() / "exports"; }

std::filesystem::path AviExportPath(const std::filesystem::path& folder, ByteView sourceName,
                                    const CodePage& codePage) {
    return folder / (SanitizeExportName(sourceName, codePage) + ".avi");
}

}  // namespace ostrel
