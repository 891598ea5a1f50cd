#include "server/server_config.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "client/foundation/core/sha1.h"
#include "server/ini_file.h"

namespace ostrel::server {

namespace {

struct KindName {
    SourceKind kind;
    const char* name;
};

constexpr KindName kKindNames[] = {
    {SourceKind::Image, "image"},        {SourceKind::Text, "text"},
    {SourceKind::Sound, "sound"},        {SourceKind::EventList, "events"},
    {SourceKind::NoSignal, "no-signal"}, {SourceKind::NoData, "no-data"},
};

std::optional<long long> toInteger(const std::string& text) {
    long long value = 0;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(begin, end, value, hex ? 16 : 10);
    if (begin == end || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

std::optional<double> toNumber(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> toBool(const std::string& text) {
    if (text == "1" || text == "true" || text == "yes" || text == "on") return true;
    if (text == "0" || text == "false" || text == "no" || text == "off") return false;
    return std::nullopt;
}

bool isDigest(const std::string& text) {
    if (text.size() != 40) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

std::optional<ByteString> fromHex(const std::string& text) {
    if (text.size() % 2 != 0) return std::nullopt;
    ByteString out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto result = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (result.ec != std::errc() || result.ptr != text.data() + i + 2) return std::nullopt;
        out.push_back(static_cast<char>(value));
    }
    return out;
}

class Reader {
public:
    explicit Reader(const IniSection& section) : section_(section) {}

    std::string error;

    template <typename T>
    bool number(const char* key, T& out, double low, double high) {
        const IniEntry* entry = section_.find(key);
        if (!entry) return true;
        const auto value = toNumber(entry->value);
        if (!value || *value < low || *value > high) {
            return fail(*entry, std::string(key) + " must be a number from " + format(low) +
                                    " to " + format(high));
        }
        out = static_cast<T>(*value);
        return true;
    }

    bool integer(const char* key, std::int32_t& out) {
        const IniEntry* entry = section_.find(key);
        if (!entry) return true;
        const auto value = toInteger(entry->value);
        if (!value || *value < INT32_MIN || *value > 0xFFFFFFFFLL) {
            return fail(*entry, std::string(key) + " must be a 32-bit number (decimal or 0x hex)");
        }
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
        return true;
    }

    bool fail(const IniEntry& entry, const std::string& why) {
        error = "line " + std::to_string(entry.line) + ": " + why;
        return false;
    }

    bool unknownKeys(std::initializer_list<const char*> known) {
        for (const IniEntry& entry : section_.entries) {
            bool found = false;
            for (const char* key : known) found = found || entry.key == key;
            if (!found)
                return fail(entry, "unknown key '" + entry.key + "' in [" + section_.name + "]");
        }
        return true;
    }

private:
    static std::string format(double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }
    const IniSection& section_;
};

std::string sectionError(const IniSection& section, const std::string& why) {
    return "line " + std::to_string(section.line) + ": " + why;
}

bool readServer(const IniSection& section, ServerConfig& config, std::string& error) {
    Reader reader(section);
    if (!reader.unknownKeys({"listen", "time_scale", "checked_frames", "io_threads"})) {
        error = reader.error;
        return false;
    }
    if (const IniEntry* listen = section.find("listen")) config.listen = listen->value;
    if (const IniEntry* checked = section.find("checked_frames")) {
        const auto value = toBool(checked->value);
        if (!value) {
            reader.fail(*checked, "checked_frames must be true or false");
            error = reader.error;
            return false;
        }
        config.checkedFrames = *value;
    }
    if (!reader.number("time_scale", config.timeScale, 0.0001, 100) ||
        !reader.number("io_threads", config.ioThreads, 1, 16)) {
        error = reader.error;
        return false;
    }
    return true;
}

bool readUser(const IniSection& section, const std::string& name, ServerConfig& config,
              std::string& error) {
    Reader reader(section);
    if (!reader.unknownKeys({"password_sha1", "rights", "faults"})) {
        error = reader.error;
        return false;
    }
    UserAccount user;
    user.name = name;
    const IniEntry* digest = section.find("password_sha1");
    if (!digest || !isDigest(digest->value)) {
        error = sectionError(section,
                             "user '" + name + "' needs password_sha1: 40 upper-case hex digits");
        return false;
    }
    user.passwordDigest = digest->value;
    if (!reader.integer("rights", user.rights)) {
        error = reader.error;
        return false;
    }
    if (const IniEntry* faults = section.find("faults")) {
        FaultScriptParse parsed = parseFaultScript(faults->value);
        if (!parsed.script) {
            error = "line " + std::to_string(faults->line) + ": " + parsed.error;
            return false;
        }
        user.faults = *parsed.script;
    }
    if (config.findUser(name)) {
        error = sectionError(section, "user '" + name + "' given twice");
        return false;
    }
    config.users.push_back(std::move(user));
    return true;
}

// "640x480, 320x240": at least one size, each side 64..4096.
bool parsePictureSizes(const std::string& text, std::vector<std::pair<int, int>>& sizes) {
    sizes.clear();
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        std::string item = text.substr(at, comma - at);
        item.erase(0, item.find_first_not_of(" \t"));
        item.erase(item.find_last_not_of(" \t") + 1);
        const std::size_t x = item.find_first_of("xX");
        if (x == std::string::npos) return false;
        const auto w = toInteger(item.substr(0, x));
        const auto h = toInteger(item.substr(x + 1));
        if (!w || !h || *w < 64 || *w > 4096 || *h < 64 || *h > 4096) return false;
        sizes.emplace_back(static_cast<int>(*w), static_cast<int>(*h));
        at = comma + 1;
    }
    return !sizes.empty();
}

bool readSource(const IniSection& section, const std::string& idText, ServerConfig& config,
                std::string& error) {
    Reader reader(section);
    if (!reader.unknownKeys({"name", "type", "width", "height", "fps", "quality", "loop_seconds",
                             "till", "pattern", "sizes", "size_period"})) {
        error = reader.error;
        return false;
    }
    const auto id = toInteger(idText);
    if (!id || *id < 0 || *id > 32767) {
        error = sectionError(section, "source id must be a number from 0 to 32767");
        return false;
    }
    SourceConfig source;
    source.id = static_cast<std::int16_t>(*id);
    source.name = section.find("name") ? section.find("name")->value : "Source " + idText;
    // Longer than the stream list carries (255 bytes, cut there), so that
    // a test can hand the client a long name through the track list.
    if (source.name.size() > 1000) {
        error = sectionError(section, "source name longer than 1000 bytes");
        return false;
    }
    if (const IniEntry* type = section.find("type")) {
        bool found = false;
        for (const KindName& kind : kKindNames) {
            if (type->value == kind.name) {
                source.kind = kind.kind;
                found = true;
            }
        }
        if (!found) {
            reader.fail(*type, "type must be image, text, sound, events, no-signal or no-data");
            error = reader.error;
            return false;
        }
    }
    PictureSettings& picture = source.picture;
    if (!reader.number("width", picture.width, 64, 4096) ||
        !reader.number("height", picture.height, 64, 4096) ||
        !reader.number("fps", picture.fps, 0.1, 100) ||
        !reader.number("quality", picture.quality, 1, 100) ||
        !reader.number("loop_seconds", picture.loopSeconds, 0.04, 20)) {
        error = reader.error;
        return false;
    }
    if (const IniEntry* pattern = section.find("pattern")) {
        if (pattern->value == "test-card") {
            picture.pattern = PicturePattern::TestCard;
        } else if (pattern->value != "scene") {
            reader.fail(*pattern, "pattern must be scene or test-card");
            error = reader.error;
            return false;
        }
    }
    if (const IniEntry* sizes = section.find("sizes")) {
        if (!parsePictureSizes(sizes->value, source.sizes)) {
            reader.fail(*sizes, "sizes must be a list of WIDTHxHEIGHT, each side 64 to 4096");
            error = reader.error;
            return false;
        }
        if (!source.sizes.empty()) {
            picture.width = source.sizes.front().first;
            picture.height = source.sizes.front().second;
        }
    }
    if (!reader.number("size_period", source.sizePeriod, 0.04, 86400)) {
        error = reader.error;
        return false;
    }
    source.till = source.id;
    if (!reader.number("till", source.till, 0, 9999)) {
        error = reader.error;
        return false;
    }
    if (config.findSource(source.id)) {
        error = sectionError(section, "source " + idText + " given twice");
        return false;
    }
    config.sources.push_back(std::move(source));
    return true;
}

}  // namespace

const UserAccount* ServerConfig::findUser(const std::string& name) const {
    for (const UserAccount& user : users) {
        if (user.name == name) return &user;
    }
    return nullptr;
}

const SourceConfig* ServerConfig::findSource(int id) const {
    for (const SourceConfig& source : sources) {
        if (source.id == id) return &source;
    }
    return nullptr;
}

const char* sourceKindName(SourceKind kind) {
    for (const KindName& k : kKindNames) {
        if (k.kind == kind) return k.name;
    }
    return "?";
}

ByteString passwordDigest(ByteView password) { return sha1HexUpper(password); }

ConfigResult parseServerConfig(const std::string& text) {
    IniParseResult ini = parseIni(text);
    if (!ini.document) return {std::nullopt, ini.error};
    ServerConfig config;
    std::string error;
    for (const IniSection& section : ini.document->sections) {
        if (section.name.empty()) {
            if (!section.entries.empty()) {
                return {std::nullopt, "line " + std::to_string(section.entries.front().line) +
                                          ": setting outside any [section]"};
            }
            continue;
        }
        const std::size_t space = section.name.find(' ');
        const std::string head = section.name.substr(0, space);
        const std::string tail =
            space == std::string::npos ? "" : trimmed(section.name.substr(space));
        bool ok = true;
        if (head == "server" && tail.empty()) {
            ok = readServer(section, config, error);
        } else if (head == "user" && !tail.empty()) {
            ok = readUser(section, tail, config, error);
        } else if (head == "source" && !tail.empty()) {
            ok = readSource(section, tail, config, error);
        } else if (head == "corporate" && tail.empty()) {
            const IniEntry* data = section.find("data_hex");
            const auto bytes = data ? fromHex(data->value) : std::nullopt;
            if (!bytes || section.entries.size() != 1) {
                return {std::nullopt, sectionError(section,
                                                   "[corporate] holds one key, data_hex: "
                                                   "the configuration's bytes in hex")};
            }
            config.corporateConfig = *bytes;
        } else {
            return {std::nullopt, sectionError(section, "unknown section [" + section.name + "]")};
        }
        if (!ok) return {std::nullopt, error};
    }
    return {std::move(config), {}};
}

ConfigResult loadServerConfig(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, "cannot read " + path};
    std::ostringstream text;
    text << in.rdbuf();
    ConfigResult result = parseServerConfig(text.str());
    if (!result.config) result.error = path + ": " + result.error;
    return result;
}

}  // namespace ostrel::server
