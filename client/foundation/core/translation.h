#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace ostrel {

// The languages of the user interface, as the "Language" setting stores them.
enum class LanguageCode : int {
    English = 1,
    Estonian = 2,
    FileLanguage = 3,  // the texts of Russian.lng, over the English ones
};

// The numbered table of user-interface texts in the current language.
// Ids 1..160 are addressable; 1..157 are built in, 158..160 come only from a
// language file. Slot 0 takes the lines of a language file whose key is not
// a number in 1..160 and is never shown.
class TextTable {
public:
    static constexpr int kMaxId = 160;
    static constexpr int kBuiltInCount = 157;

    // The text of `id`; the empty text outside 1..160. Selects English first
    // when no language has been selected yet.
    const std::u16string& GetText(int id);

    // 2 Estonian, 3 the language file (Russian.lng from the data folder or
    // the assets folder), anything else English. Only the ids the language
    // provides are written; nothing is cleared first.
    void SelectLanguage(int code);
    // English texts, then the file's "id=text" lines over them. The file is
    // text in the active code page with CR LF or LF line ends; the key is
    // everything before the first "=", the text everything after it, blanks
    // included. A missing file leaves the English texts.
    void LoadLanguageFile(const std::filesystem::path& path);
    void LoadEnglishTexts();
    void LoadEstonianTexts();

    bool loaded() const { return loaded_; }
    const std::u16string& spareText() const { return texts_[0]; }

private:
    std::array<std::u16string, kMaxId + 1> texts_{};
    bool loaded_ = false;
};

// "Estonian" for 2, "Russian" for 3, "English" for any other code.
std::u16string_view LanguageName(int code);

// The client's one table.
TextTable& textTable();

namespace Translation {
inline const std::u16string& GetText(int id) { return textTable().GetText(id); }
inline void SelectLanguage(int code) { textTable().SelectLanguage(code); }
inline std::u16string_view LanguageName(int code) { return ostrel::LanguageName(code); }
inline void LoadLanguageFile(const std::filesystem::path& path) {
    textTable().LoadLanguageFile(path);
}
inline void LoadEnglishTexts() { textTable().LoadEnglishTexts(); }
inline void LoadEstonianTexts() { textTable().LoadEstonianTexts(); }
}  // namespace Translation

// The built-in texts, ids 1..157 at indexes 1..157 (index 0 unused).
extern const std::array<std::u16string_view, TextTable::kBuiltInCount + 1> kEnglishTexts;
extern const std::array<std::u16string_view, TextTable::kBuiltInCount + 1> kEstonianTexts;

}  // namespace ostrel
