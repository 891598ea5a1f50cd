#pragma once

// A small INI reader for the server's configuration file: "[section]" lines,
// "key = value" lines, comment lines starting with '#' or ';', and comments
// after a value that start with ';' preceded by white space. Keys are case-sensitive and
// kept in file order, so a section can be read back in the order written.

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::server {

struct IniEntry {
    std::string key;
    std::string value;
    int line = 0;
};

struct IniSection {
    std::string name;  // the text between the brackets, trimmed
    int line = 0;
    std::vector<IniEntry> entries;

    const IniEntry* find(const std::string& key) const;
};

struct IniDocument {
    std::vector<IniSection> sections;  // entries before any header go to a section named ""
};

struct IniParseResult {
    std::optional<IniDocument> document;
    std::string error;  // "line N: ..." when document is empty
};

// A key given twice in one section is an error, unless it is one of
// `repeatable` (such as a view's cell lines), which keep every line in order.
IniParseResult parseIni(const std::string& text,
                        std::initializer_list<const char*> repeatable = {});

std::string trimmed(const std::string& text);

}  // namespace ostrel::server
