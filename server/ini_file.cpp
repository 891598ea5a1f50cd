/*
 * Splits the text into lines and files each key and value under the section opened last, in one
 * pass. Parsing stops at the first bad line, and the result then holds a message with its number
 * instead of a document. The helpers cut comments and outer blanks, and the section lookup doubles
 * as the check for repeated keys.
 */
#include "server/ini_file.h"

#include <algorithm>
#include <sstream>

namespace ostrel::server {

namespace {

// '\r' is blank too, so a line ending in CR LF leaves nothing behind once it is split at '\n'.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A comment after a value starts with ';' after white space; '#' is not one
// there, so names such as "Camera #2" stay whole.
std::string stripTrailingComment(const std::string& value) {
    // Starts at 1 because a ';' needs a character before it. The caller passes the text right
    // after '=', untrimmed, so in "key = ; note" the blank before ';' still counts and the value
    // becomes empty.
    for (std::size_t i = 1; i < value.size(); ++i) {
        if (value[i] == ';' && isBlank(value[i - 1])) return value.substr(0, i);
    }
    return value;
}

}  // namespace

std::string trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

const IniEntry* IniSection::find(const std::string& key) const {
    for (const IniEntry& entry : entries) {
        if (entry.key == key) return &entry;
    }
    return nullptr;
}

IniParseResult parseIni(const std::string& text, std::initializer_list<const char*> repeatable) {
    IniDocument document;
    document.sections.push_back(IniSection{"", 0, {}});
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        return IniParseResult{std::nullopt, "line " + std::to_string(lineNumber) + ": " + why};
    };
    while (std::getline(in, raw)) {
        ++lineNumber;
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            if (line.back() != ']') return fail("section header without ']': want [NAME]");
            const std::string name = trimmed(line.substr(1, line.size() - 2));
            if (name.empty()) return fail("empty section name: want [NAME]");
            // A name seen before opens another section, so repeated keys are looked for in the new
            // one alone.
            document.sections.push_back(IniSection{name, lineNumber, {}});
            continue;
        }
        // Only the first '=' splits: "a = b=c" gives the value "b=c".
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) return fail("expected 'key = value'");
        const std::string key = trimmed(line.substr(0, eq));
        if (key.empty()) return fail("empty key: want 'key = value'");
        IniSection& section = document.sections.back();
        const bool repeats = std::any_of(repeatable.begin(), repeatable.end(),
                                         [&](const char* k) { return key == k; });
        if (!repeats && section.find(key) != nullptr)
            return fail("key '" + key + "' given twice: one line each in a section");
        section.entries.push_back(
            IniEntry{key, trimmed(stripTrailingComment(line.substr(eq + 1))), lineNumber});
    }
    return IniParseResult{std::move(document), {}};
}

}  // namespace ostrel::server
