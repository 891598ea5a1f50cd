#include "pdf/windows1252.h"

#include "client/foundation/core/code_page.h"

namespace ostrel {

namespace {

const CodePage& windows1252() {
    static const CodePage page(CodePageId::Windows1252);
    return page;
}

// The client's code page gives the five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) to the C1 controls of the same number, so
// that every byte survives a round trip. A PDF font has no glyph for them.
char withoutUndefinedBytes(char byte) {
    switch (static_cast<unsigned char>(byte)) {
        case 0x81:
        case 0x8D:
        case 0x8F:
        case 0x90:
        case 0x9D:
            return '?';
        default:
            return byte;
    }
}

}  // namespace

char windows1252FromCodePoint(char32_t codePoint) {
    if (codePoint > 0xFFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return '?';
    const ByteString byte =
        windows1252().fromUnicode(std::u16string(1, static_cast<char16_t>(codePoint)));
    return byte.size() == 1 ? withoutUndefinedBytes(byte[0]) : '?';
}

ByteString utf8ToWindows1252(std::string_view utf8) {
    ByteString out = windows1252().fromUtf8(utf8);
    for (char& byte : out) byte = withoutUndefinedBytes(byte);
    return out;
}

}  // namespace ostrel
