/*
 * Keeps named byte-string settings in a line-based file that is parsed again on every read and
 * every change. Reads go through readFile and parseFile, and the last matching entry supplies the
 * value. Setting and removing share one update step, which rebuilds the text around the untouched
 * lines and hands it to writeFile for replacement. No contents are cached in the store, so its
 * only state is the path and the log pointer. The free functions at the end build a short-lived
 * store on the default path for each call.
 */
#include "client/foundation/core/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/error_log.h"
#include "client/foundation/core/file_replacer.h"
#include "client/foundation/core/unique_fd.h"

namespace ostrel {

namespace {

constexpr std::string_view kReadProcedure = "GetRegString";
constexpr std::string_view kWriteProcedure = "PutRegString";

// Folds ASCII letters alone, whatever the locale, so bytes of 0x80 and above must match exactly in
// a name.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

// Turns a name or value into text that fits on one line and that parseLine reads back unchanged.
// Only a name needs its "=" escaped, because the first bare "=" ends the name: the name "a=b"
// becomes "a\=b", while the value "a=b" stays as it is.
ByteString escape(ByteView text, bool isName) {
    ByteString out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            // Backslashes are doubled so that a value holding a backslash followed by the letter n
            // does not come back as a line feed.
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\0";
                break;
            case '=':
                out += isName ? "\\=" : "=";
                break;
            case '#':
            case ';':
                // Keeps a name from reading as a comment line.
                if (isName && i == 0) out += '\\';
                out += c;
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Reverses one escape, given the character after the backslash. The default case covers "\\",
// "\=", "\#" and "\;", and also lets an unknown escape such as "\x" stand for the plain character.
void appendUnescaped(ByteString& out, char c) {
    switch (c) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case '0':
            out += '\0';
            break;
        default:
            out += c;
    }
}

// One line of the file. The raw text is kept beside the decoded parts so that update can write
// back lines it does not change, without normalising their escapes.
struct Line {
    ByteString raw;
    bool isEntry = false;
    ByteString name;
    ByteString value;
};

// Splits a line at its first unescaped "=" and decodes both sides in the same pass: "a\=b=c=d"
// gives the name "a=b" and the value "c=d". Nothing is trimmed, so blanks around the "=" belong to
// the name or the value.
Line parseLine(ByteView raw) {
    Line line;
    line.raw = ByteString(raw);
    if (raw.empty() || raw[0] == '#' || raw[0] == ';') return line;
    std::size_t i = 0;
    ByteString name;
    for (; i < raw.size(); ++i) {
        // The escaped character is consumed here, so an escaped "=" never reaches the test that
        // ends the name. A backslash at the very end of the line has no partner and is kept as a
        // plain character.
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            appendUnescaped(name, raw[++i]);
        } else if (raw[i] == '=') {
            break;
        } else {
            name += raw[i];
        }
    }
    // A line without a bare "=" or with an empty name stays a non-entry; it is carried along as
    // raw text only.
    if (i >= raw.size() || name.empty()) return line;
    ByteString value;
    // Starts by stepping over the "=" that ended the name.
    for (++i; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size())
            appendUnescaped(value, raw[++i]);
        else
            value += raw[i];
    }
    line.isEntry = true;
    line.name = std::move(name);
    line.value = std::move(value);
    return line;
}

std::vector<Line> parseFile(ByteView contents) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < contents.size()) {
        std::size_t end = contents.find('\n', pos);
        if (end == ByteView::npos) end = contents.size();
        ByteView raw = contents.substr(pos, end - pos);
        // Accepts CRLF files. A carriage return that belongs to a value is not lost here, because
        // it is stored as "\r"; a rewrite ends the lines with a line feed alone.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        lines.push_back(parseLine(raw));
        // A final line feed puts pos at the end of the contents, so it adds no empty line, and a
        // last line without one is still taken.
        pos = end + 1;
    }
    return lines;
}

// A variable that is set but empty counts as unset, so callers only test for an empty path.
std::filesystem::path environmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    return std::filesystem::path(value);
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file, ErrorLog* log)
    : file_(std::move(file)), log_(log) {}

ErrorLog& SettingsStore::log() const { return log_ != nullptr ? *log_ : errorLog(); }

// Returns the whole file, an empty string when there is none, and nullopt only for a logged
// failure. Callers rely on that difference: update may create a missing file but must not
// overwrite one it could not read.
std::optional<ByteString> SettingsStore::readFile(std::string_view nameForLog) const {
    UniqueFd fd(::open(file_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        // Copied at once, since building the message and logging may change errno.
        const int error = errno;
        // No file (or no folder for it) is no error: every value is absent.
        if (error == ENOENT || error == ENOTDIR) return ByteString();
        log().LogError(
            kSettingsErrorNumber,
            "SettingsFileOpen andis vea " + std::to_string(error) + ", asukoht=" + file_.string(),
            kReadProcedure);
        return std::nullopt;
    }
    ByteString contents;
    char buffer[8192];
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data came; try again.
            if (errno == EINTR) continue;
            const int error = errno;
            log().LogError(kSettingsErrorNumber,
                           "SettingsFileRead andis vea " + std::to_string(error) +
                               ", key=" + std::string(nameForLog) + " asukoht=" + file_.string(),
                           kReadProcedure);
            return std::nullopt;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    return contents;
}

std::optional<ByteString> SettingsStore::value(std::string_view name) const {
    const std::optional<ByteString> contents = readFile(name);
    if (!contents) return std::nullopt;
    std::optional<ByteString> found;
    for (const Line& line : parseFile(*contents)) {
        // No early exit, so a later entry of the same name replaces an earlier one.
        if (line.isEntry && sameName(line.name, name)) found = line.value;
    }
    return found;
}

ByteString SettingsStore::value(std::string_view name, ByteView defaultValue) const {
    // The default also covers a failed read, but a stored empty value is returned as empty.
    std::optional<ByteString> stored = value(name);
    return stored ? *std::move(stored) : ByteString(defaultValue);
}

bool SettingsStore::setValue(std::string_view name, ByteView value) {
    return update(name, ByteString(value));
}

bool SettingsStore::removeValue(std::string_view name) { return update(name, std::nullopt); }

// Common path of setValue and removeValue; a null newValue means remove. With the lines A=1, B=2,
// a=3, setting A to 4 makes last 2 and writes B=2, A=4, so duplicates collapse into one entry
// spelled as the caller gave it.
bool SettingsStore::update(std::string_view name, const std::optional<ByteString>& newValue) {
    // An entry with an empty name could not be read back, as parseLine does not accept one.
    if (name.empty()) return false;
    const std::optional<ByteString> contents = readFile(name);
    // Going on without the old contents would replace every other setting with this one.
    if (!contents) return false;
    std::vector<Line> lines = parseFile(*contents);

    // The last line of that name takes the value; earlier ones go.
    std::ptrdiff_t last = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].isEntry && sameName(lines[i].name, name))
            last = static_cast<std::ptrdiff_t>(i);
    }
    ByteString out;
    // Only a missing or empty file gets the heading line.
    if (lines.empty()) out += "# Ostrel2 settings\n";
    const ByteString entry = newValue ? escape(name, true) + "=" + escape(*newValue, false) : "";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].isEntry && sameName(lines[i].name, name)) {
            if (static_cast<std::ptrdiff_t>(i) == last && newValue) out += entry + "\n";
            continue;
        }
        out += lines[i].raw + "\n";
    }
    // The name was not in the file, so the entry goes at the end.
    if (last < 0 && newValue) out += entry + "\n";
    return writeFile(out, name, newValue ? ByteView(*newValue) : ByteView());
}

bool SettingsStore::writeFile(const ByteString& contents, std::string_view name, ByteView value) {
    const auto logCreateFailure = [&](int error) {
        log().LogError(
            kSettingsErrorNumber,
            "SettingsFileCreate andis vea " + std::to_string(error) + ", asukoht=" + file_.string(),
            kWriteProcedure);
        return false;
    };
    const auto logWriteFailure = [&](int error) {
        log().LogError(kSettingsErrorNumber,
                       "SettingsFileWrite andis vea " + std::to_string(error) +
                           ", key=" + std::string(name) + ", vaart=" + ByteString(value),
                       kWriteProcedure);
        return false;
    };

    // The settings file stays readable by its owner only.
    FileReplaceOptions options;
    options.createFolder = true;
    options.mode = 0600;
    const FileReplaceResult result = ReplaceFile(file_, contents, options);
    switch (result.failedStep) {
        case FileReplaceStep::None:
            return true;
        // Failures before any contents are written are logged as create failures, later ones as
        // write failures.
        case FileReplaceStep::CreateFolder:
        case FileReplaceStep::CreateTemporary:
            return logCreateFailure(result.error);
        default:
            return logWriteFailure(result.error);
    }
}

std::filesystem::path defaultSettingsFile() {
    std::filesystem::path file = environmentPath("OSTREL2_CONFIG");
    if (!file.empty()) return file;
    std::filesystem::path configHome = environmentPath("XDG_CONFIG_HOME");
    if (configHome.empty()) {
        std::filesystem::path home = environmentPath("HOME");
        configHome = (home.empty() ? std::filesystem::path("/tmp") : home) / ".config";
    }
    return configHome / "Qelmo" / "Ostrel2.conf";
}

LeftoverSweep SweepSettingsFolder(const std::filesystem::path& settingsFile) {
    std::filesystem::path folder = settingsFile.parent_path();
    // A bare file name has no parent path; its folder is the current one.
    if (folder.empty()) folder = ".";
    std::error_code error;
    // The error_code overload keeps a failure from throwing, and the sweep is constructed either
    // way.
    std::filesystem::create_directories(folder, error);
    return LeftoverSweep(folder / kClientLockFileName, {folder}, kSettingsLeftoverAge);
}

ByteString GetAppSetting(std::string_view name, ByteView defaultValue) {
    return SettingsStore(defaultSettingsFile()).value(name, defaultValue);
}

void PutAppSetting(std::string_view name, ByteView value) {
    SettingsStore(defaultSettingsFile()).setValue(name, value);
}

void ApplyCodePageSetting() {
    const ByteString name = GetAppSetting("CodePage", "1252");
    // The default passed above handles an absent setting; this fallback handles a stored name that
    // is not recognised.
    setActiveCodePage(CodePage::fromName(name).value_or(CodePageId::Windows1252));
}

}  // namespace ostrel
