#include "client/foundation/core/translation.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "base/byte_string.h"
#include "client/foundation/core/code_page.h"
#include "client/foundation/core/data_folder.h"
#include "client/foundation/core/string_helpers.h"

namespace ostrel {

namespace {

const std::u16string kEmptyText;

// Whole files only: a language file is a few kilobytes.
std::optional<ByteString> readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    ByteString bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

const std::u16string& TextTable::GetText(int id) {
    if (!loaded_) SelectLanguage(static_cast<int>(LanguageCode::English));
    if (id < 1 || id > kMaxId) return kEmptyText;
    return texts_[static_cast<std::size_t>(id)];
}

void TextTable::SelectLanguage(int code) {
    loaded_ = true;
    switch (code) {
        case static_cast<int>(LanguageCode::Estonian):
            LoadEstonianTexts();
            break;
        case static_cast<int>(LanguageCode::FileLanguage): {
            const std::optional<std::filesystem::path> file = findAsset("Russian.lng");
            if (file)
                LoadLanguageFile(*file);
            else
                LoadEnglishTexts();
            break;
        }
        default:
            LoadEnglishTexts();
            break;
    }
}

void TextTable::LoadLanguageFile(const std::filesystem::path& path) {
    LoadEnglishTexts();  // also marks the table loaded
    const std::optional<ByteString> contents = readWholeFile(path);
    if (!contents) return;
    // Split at LF and drop the CR of a CR LF, so files with either line end
    // give one text per line.
    for (ByteView line : SplitString(*contents, "\n")) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        if (equals == ByteView::npos) continue;
        const int id = StrToLongInRange(line.substr(0, equals), 1, kMaxId, 0);
        texts_[static_cast<std::size_t>(id)] = bytesToText(line.substr(equals + 1));
    }
}

// Any load counts as a selection, so a later GetText does not fall back to
// English over the texts just loaded.
void TextTable::LoadEnglishTexts() {
    loaded_ = true;
    for (int id = 1; id <= kBuiltInCount; ++id) {
        texts_[static_cast<std::size_t>(id)] =
            std::u16string(kEnglishTexts[static_cast<std::size_t>(id)]);
    }
}

void TextTable::LoadEstonianTexts() {
    loaded_ = true;
    for (int id = 1; id <= kBuiltInCount; ++id) {
        texts_[static_cast<std::size_t>(id)] =
            std::u16string(kEstonianTexts[static_cast<std::size_t>(id)]);
    }
}

std::u16string_view LanguageName(int code) {
    switch (code) {
        case static_cast<int>(LanguageCode::Estonian):
            return u"Estonian";
        case static_cast<int>(LanguageCode::FileLanguage):
            return u"Russian";
        default:
            return u"English";
    }
}

TextTable& textTable() {
    static TextTable table;
    return table;
}

}  // namespace ostrel
