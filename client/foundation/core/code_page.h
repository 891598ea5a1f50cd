#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/byte_string.h"

namespace ostrel {

// The single-byte code pages the client can use for its texts: the bytes of
// protocol fields, stored files and the language file are text in one of
// these, and are turned into display text only at the user interface.
enum class CodePageId : int {
    Windows1250 = 1250,  // Central European
    Windows1251 = 1251,  // Cyrillic
    Windows1252 = 1252,  // Western European (the default)
    Windows1257 = 1257,  // Baltic
};

// Converts between raw bytes and Unicode (UTF-16) through one single-byte
// code page. Every byte has its own character, so bytes -> text -> bytes
// gives back the same bytes; characters the page cannot hold become '?'.
class CodePage {
public:
    explicit CodePage(CodePageId id = CodePageId::Windows1252);

    CodePageId id() const { return id_; }

    char16_t toUnicode(std::uint8_t byte) const;
    std::u16string toUnicode(ByteView bytes) const;
    // One byte per character; a character outside the page (and each
    // character outside the Basic Multilingual Plane) becomes `replacement`.
    ByteString fromUnicode(std::u16string_view text, char replacement = '?') const;

    // UTF-8 forms, for file names and the few places that want UTF-8.
    std::string toUtf8(ByteView bytes) const;
    ByteString fromUtf8(std::string_view utf8, char replacement = '?') const;

    // "1252", "cp1252", "windows-1252" (any case); nothing for other names.
    static std::optional<CodePageId> fromName(std::string_view name);

private:
    CodePageId id_;
    const std::array<char16_t, 128>* high_;
    // (character, byte) for bytes 0x80..0xFF, sorted by character.
    std::array<std::pair<char16_t, std::uint8_t>, 128> reverse_{};
};

// The code page of the running client: Windows-1252 until set otherwise.
const CodePage& activeCodePage();
void setActiveCodePage(CodePageId id);

// Raw bytes as display text and back, through the active code page.
std::u16string bytesToText(ByteView bytes);
ByteString textToBytes(std::u16string_view text);

// UTF-16 <-> UTF-8 for text that is already Unicode (source literals, file
// names). Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
std::u16string utf8ToUtf16(std::string_view utf8);

}  // namespace ostrel
