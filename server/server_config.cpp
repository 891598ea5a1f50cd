/*
 * Turns the text of the configuration file into a ServerConfig, or into one message that names the
 * line at fault. parseServerConfig hands the sections in file order to the reader for their kind
 * and stops at the first error. Server, user and source sections go straight into the config;
 * corporate ones gather in a CorporateDraft, which finishCorporate orders, checks and encodes on
 * trial after the last section. The limit on engine ids comes at the end, since it needs the
 * sources complete. The section readers share one convention: false means the error text is set,
 * and an absent optional key leaves the default.
 */
#include "server/server_config.h"

#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <type_traits>

#include "client/foundation/core/sha1.h"
#include "receiver/protocol/protocol_timeouts.h"
#include "server/ini_file.h"

namespace ostrel::server {

namespace {

struct KindName {
    SourceKind kind;
    const char* name;
};

// Read in both directions, by readSource from name to kind and by sourceKindName back. The names
// are also spelled out in readSource's error message, so a new kind needs both places.
constexpr KindName kKindNames[] = {
    {SourceKind::Image, "image"},        {SourceKind::Text, "text"},
    {SourceKind::Sound, "sound"},        {SourceKind::EventList, "events"},
    {SourceKind::NoSignal, "no-signal"}, {SourceKind::NoData, "no-data"},
};

// Rows of a corporate table, cells of a view, items of a list: what a 16-bit
// count holds; and the bytes of one of its names or texts.
constexpr long long kMaxCorporateRows = 32767;
constexpr std::size_t kMaxCorporateText = 32767;

// The whole text has to be the number: "0x1F" gives 31 and "-5" gives -5, while "12 ", "+5", a
// bare "0x" and values too large for 64 bits give nothing. Callers that allow blanks trim first,
// as integerIn does.
std::optional<long long> toInteger(const std::string& text) {
    long long value = 0;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(begin, end, value, hex ? 16 : 10);
    if (begin == end || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// The finite test is needed because from_chars also reads "inf" and "nan", and a NaN would slip
// through the range comparisons in Reader::number.
std::optional<double> toNumber(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Exact lower-case words; "True" gives nothing, which the caller reports.
std::optional<bool> toBool(const std::string& text) {
    if (text == "1" || text == "true" || text == "yes" || text == "on") return true;
    if (text == "0" || text == "false" || text == "no" || text == "off") return false;
    return std::nullopt;
}

// Lower-case digits are refused, as passwordDigest writes the upper-case form.
bool isDigest(const std::string& text) {
    if (text.size() != 40) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// Two digits a byte in either case, without blanks or a 0x: "4a4B" gives the bytes of "JK". An
// empty text gives an empty string, not a failure.
std::optional<ByteString> fromHex(const std::string& text) {
    if (text.size() % 2 != 0) return std::nullopt;
    ByteString out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto result = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        // The pointer test catches a pair like "4g", where from_chars succeeds after one digit.
        if (result.ec != std::errc() || result.ptr != text.data() + i + 2) return std::nullopt;
        out.push_back(static_cast<char>(value));
    }
    return out;
}

// "line N: why", the form of every message about the file.
std::string lineError(int line, const std::string& why) {
    return "line " + std::to_string(line) + ": " + why;
}

// Reads the keys of one section; the first fault found goes to `error`.
class Reader {
public:
    // Keeps references to both, so the section and the error text must outlive the reader.
    Reader(const IniSection& section, std::string& error) : section_(section), error_(error) {}

    // A key held in an integer takes whole numbers only: "2.5 threads" is
    // refused, not cut to 2.
    template <typename T>
    bool number(const char* key, T& out, double low, double high) {
        // An absent key is no error: `out` keeps the default it came with. The same holds for
        // integer().
        const IniEntry* entry = section_.find(key);
        if (!entry) return true;
        constexpr bool whole = std::is_integral_v<T>;
        const auto value = toNumber(entry->value);
        if (!value || *value < low || *value > high || (whole && std::trunc(*value) != *value)) {
            return fail(*entry,
                        std::string(key) +
                            (whole ? " must be a whole number from " : " must be a number from ") +
                            format(low) + " to " + format(high));
        }
        // The cast loses nothing, since the range and, for integer types, the lack of a fraction
        // were checked above.
        out = static_cast<T>(*value);
        return true;
    }

    // For bit words, where signed and unsigned spellings are both natural: -1, 4294967295 and
    // 0xFFFFFFFF all store the same 32 bits.
    bool integer(const char* key, std::int32_t& out) {
        const IniEntry* entry = section_.find(key);
        if (!entry) return true;
        const auto value = toInteger(entry->value);
        if (!value || *value < INT32_MIN || *value > 0xFFFFFFFFLL) {
            return fail(*entry, std::string(key) +
                                    " must be a 32-bit number: decimal from -2147483648 to "
                                    "4294967295, or 0x hex up to 0xFFFFFFFF");
        }
        // Going through the unsigned type keeps the low 32 bits, so 0x80000000 becomes
        // -2147483648.
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
        return true;
    }

    // The fault at the entry's line goes to the error; always false.
    bool fail(const IniEntry& entry, const std::string& why) {
        error_ = lineError(entry.line, why);
        return false;
    }

    // Section readers call it before they read a value, so a misspelt key is reported instead of
    // silently leaving the default. The first unknown entry in file order is named, together with
    // the keys the section takes.
    bool unknownKeys(std::initializer_list<const char*> known) {
        for (const IniEntry& entry : section_.entries) {
            bool found = false;
            std::string list;
            for (const char* key : known) {
                found = found || entry.key == key;
                list += (list.empty() ? "" : ", ") + std::string(key);
            }
            if (!found) {
                return fail(entry, "unknown key '" + entry.key + "' in [" + section_.name +
                                       "] (its keys: " + list + ")");
            }
        }
        return true;
    }

    // Prints up to six significant digits, as a stream does by default: 0.0001 and 86400 come out
    // as written, but 1000000 would read "1e+06".
    static std::string format(double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }

private:
    const IniSection& section_;
    std::string& error_;
};

std::string sectionError(const IniSection& section, const std::string& why) {
    return lineError(section.line, why);
}

bool readServer(const IniSection& section, ServerConfig& config, std::string& error) {
    Reader reader(section, error);
    if (!reader.unknownKeys({"listen", "time_scale", "checked_frames", "io_threads",
                             "max_connections", "login_timeout", "request_timeout", "max_engines",
                             "login_delay", "login_delay_max"})) {
        return false;
    }
    // Parsed here just to refuse a bad address early; the config keeps the text.
    if (const IniEntry* listen = section.find("listen")) {
        if (!parseListenAddress(listen->value)) {
            return reader.fail(*listen, badListenAddress(listen->value));
        }
        config.listen = listen->value;
        // Tells where the address came from; loadServerConfig puts the file's path in front.
        config.listenSource = "line " + std::to_string(listen->line);
    }
    if (const IniEntry* checked = section.find("checked_frames")) {
        const auto value = toBool(checked->value);
        if (!value) {
            return reader.fail(
                *checked, "checked_frames must be true or false (or 1 or 0, yes or no, on or off)");
        }
        config.checkedFrames = *value;
    }
    // The client gives up on a login answer after its handshake time-out.
    const double longestDelay = std::chrono::duration<double>(qmp::kHandshakeTimeout).count() - 1.0;
    // The chain stops at the first bad key in this order, which need not be the first one in the
    // file.
    if (!reader.number("time_scale", config.timeScale, 0.0001, 100) ||
        !reader.number("io_threads", config.ioThreads, 1, 16) ||
        !reader.number("max_connections", config.maxConnections, 1, 100000) ||
        !reader.number("login_timeout", config.loginTimeout, 0.01, 86400) ||
        !reader.number("request_timeout", config.requestTimeout, 0.01, 86400) ||
        !reader.number("max_engines", config.maxEnginesPerSession, 1, 100) ||
        !reader.number("login_delay", config.loginDelay, 0, longestDelay) ||
        !reader.number("login_delay_max", config.loginDelayMax, 0, longestDelay)) {
        return false;
    }
    // Compared after both were read, so one key alone can also clash with the other's default.
    if (config.loginDelay > config.loginDelayMax) {
        // The line of the one given (of login_delay when both are).
        const IniEntry* delay = section.find("login_delay");
        // Following the second find() rests on the defaults being in order: with neither key
        // given, the comparison above must not come out true.
        return reader.fail(delay ? *delay : *section.find("login_delay_max"),
                           "login_delay must not exceed login_delay_max (" +
                               Reader::format(config.loginDelayMax) + ")");
    }
    return true;
}

bool readUser(const IniSection& section, const std::string& name, ServerConfig& config,
              std::string& error) {
    Reader reader(section, error);
    if (!reader.unknownKeys({"password_sha1", "rights", "faults"})) return false;
    // Built aside and added at the end, so a section with an error leaves no half-read account in
    // the config.
    UserAccount user;
    user.name = name;
    const IniEntry* digest = section.find("password_sha1");
    // The one key a user section must have; rights and faults keep their defaults when left out.
    if (!digest) {
        error = sectionError(section, "user '" + name +
                                          "' needs password_sha1: the SHA-1 of the password, 40 "
                                          "upper-case hex digits");
        return false;
    }
    if (!isDigest(digest->value)) {
        return reader.fail(
            *digest,
            "password_sha1 must be the SHA-1 of the password: 40 upper-case hex digits "
            "(0-9, A-F)");
    }
    user.passwordDigest = digest->value;
    // Read as a bit word, so hex is allowed: 0x27 grants 1, 2, 4 and 32.
    if (!reader.integer("rights", user.rights)) return false;
    if (const IniEntry* faults = section.find("faults")) {
        // The script is parsed at load time, so a bad one stops the configuration here and not a
        // session later.
        FaultScriptParse parsed = parseFaultScript(faults->value);
        if (!parsed.script) {
            return reader.fail(*faults, "faults: " + parsed.error +
                                            " (items separated by ';', as the fault scripts of "
                                            "server/README.md)");
        }
        user.faults = *parsed.script;
    }
    // Names are compared exactly, so two that differ in case are two users.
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
    // The "<=" gives a trailing comma one more, empty item, which is refused for having no x:
    // "640x480," fails, and so does an empty text.
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        std::string item = text.substr(at, comma - at);
        // An item of blanks only is erased whole here, and the next line then leaves it empty.
        item.erase(0, item.find_first_not_of(" \t"));
        item.erase(item.find_last_not_of(" \t") + 1);
        const std::size_t x = item.find_first_of("xX");
        if (x == std::string::npos) return false;
        // The parts around the x are not trimmed, so "640 x 480" is refused.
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
    Reader reader(section, error);
    if (!reader.unknownKeys({"name", "type", "width", "height", "fps", "quality", "loop_seconds",
                             "till", "pattern", "sizes", "size_period"})) {
        return false;
    }
    // The upper bound is what the 16-bit id holds; 0 is a valid id too.
    const auto id = toInteger(idText);
    if (!id || *id < 0 || *id > 32767) {
        error = sectionError(section, "source id must be a number from 0 to 32767 ([source N])");
        return false;
    }
    SourceConfig source;
    source.id = static_cast<std::int16_t>(*id);
    // The fallback uses the header's own text, so [source 7] is named "Source 7".
    source.name = section.find("name") ? section.find("name")->value : "Source " + idText;
    // Longer than the stream list carries (255 bytes, cut there), so that
    // a test can hand the client a long name through the track list.
    if (source.name.size() > 1000) {
        return reader.fail(*section.find("name"), "name must be at most 1000 bytes long");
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
            return reader.fail(*type,
                               "type must be image, text, sound, events, no-signal or no-data");
        }
    }
    PictureSettings& picture = source.picture;
    if (!reader.number("width", picture.width, 64, 4096) ||
        !reader.number("height", picture.height, 64, 4096) ||
        !reader.number("fps", picture.fps, 0.1, 100) ||
        !reader.number("quality", picture.quality, 1, 100) ||
        !reader.number("loop_seconds", picture.loopSeconds, 0.04, 20)) {
        return false;
    }
    if (const IniEntry* pattern = section.find("pattern")) {
        // "scene" changes nothing, as it is the default pattern.
        if (pattern->value == "test-card") {
            picture.pattern = PicturePattern::TestCard;
        } else if (pattern->value != "scene") {
            return reader.fail(*pattern, "pattern must be scene or test-card");
        }
    }
    // Comes after width and height were read, so a list of sizes overrides them: the first size
    // becomes the picture's size even when both keys are given.
    if (const IniEntry* sizes = section.find("sizes")) {
        if (!parsePictureSizes(sizes->value, source.sizes)) {
            return reader.fail(*sizes,
                               "sizes must be a list of WIDTHxHEIGHT, each side 64 to 4096");
        }
        if (!source.sizes.empty()) {
            picture.width = source.sizes.front().first;
            picture.height = source.sizes.front().second;
        }
    }
    if (!reader.number("size_period", source.sizePeriod, 0.04, 86400)) return false;
    // Without the key a source belongs to the till with its own id; the range below is tested just
    // for a value from the file.
    source.till = source.id;
    if (!reader.number("till", source.till, 0, 9999)) return false;
    // Ids must be unique, because findSource returns the first match and a second source with the
    // id could not be reached.
    if (config.findSource(source.id)) {
        error = sectionError(section, "source " + idText + " given twice");
        return false;
    }
    config.sources.push_back(std::move(source));
    return true;
}

// The corporate sections as read, rows by their number; put in order and
// checked for gaps once the whole file is read.
struct CorporateDraft {
    // The section pointers here and in the maps point into the parsed document, which
    // parseServerConfig keeps until finishCorporate is done. They serve to give errors a line.
    const IniSection* head = nullptr;  // [corporate]
    // Optional, so that a version of 0 in the file differs from none given.
    std::optional<std::uint8_t> version;
    std::optional<ByteString> dataHex;
    // Sorted by row number, so the sections may stand in any order in the file; ordered() relies
    // on it.
    std::map<long long, std::pair<const IniSection*, CorpServerRecord>> servers;
    // Rows whose address is "self"; their address and port stay unset until encodeCorporate fills
    // them in.
    std::set<long long> selfServers;
    std::map<long long, std::pair<const IniSection*, CorpStreamRecord>> streams;
    std::map<long long, std::pair<const IniSection*, CorpViewRecord>> views;
    std::map<long long, std::pair<const IniSection*, CorpListRecord>> lists;
    // True once a version or a table row is given. A bare [corporate] header does not count, which
    // lets finishCorporate report it as empty.
    bool structured() const {
        return version || !servers.empty() || !streams.empty() || !views.empty() || !lists.empty();
    }
};

// Both bounds are allowed values. Blanks around the number are dropped, which toInteger alone
// would refuse.
std::optional<long long> integerIn(const std::string& text, long long low, long long high) {
    const auto value = toInteger(trimmed(text));
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

// Splits "a, b, c" at the commas, each part trimmed.
std::vector<std::string> commaParts(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    // Gives at least one part, and empty parts are kept: "a,,b" gives three, an empty text gives
    // one empty part. Callers that count or convert parts depend on that.
    for (;;) {
        const std::size_t comma = text.find(',', at);
        parts.push_back(trimmed(text.substr(at, comma == std::string::npos ? comma : comma - at)));
        if (comma == std::string::npos) return parts;
        at = comma + 1;
    }
}

// Adds length-checked texts and integers ranged by their type to what Reader does. `whole` takes
// its limits from the type it writes to, so changing the type of a record's field also changes
// which values the file may hold and what the error message says.
class CorporateReader {
public:
    CorporateReader(const IniSection& section, std::string& error)
        : section_(section), reader_(section, error) {}

    bool known(std::initializer_list<const char*> keys) { return reader_.unknownKeys(keys); }
    // A text key; `fallback` when absent.
    bool text(const char* key, ByteString& out, const std::string& fallback = "") {
        // The fallback stands in for a missing key only; a key with an empty value gives an empty
        // text.
        const IniEntry* entry = section_.find(key);
        if (!entry) {
            out = fallback;
            return true;
        }
        return text(*entry, key, entry->value, out);
    }
    // `what` names the value in the message, because one entry can hold several: the parts of a
    // cell, for example.
    bool text(const IniEntry& entry, const std::string& what, const std::string& value,
              ByteString& out) {
        if (value.size() > kMaxCorporateText) {
            return fail(entry, what + " must be at most " + std::to_string(kMaxCorporateText) +
                                   " bytes long");
        }
        out = value;
        return true;
    }
    template <typename T>
    bool whole(const char* key, T& out) {
        const IniEntry* entry = section_.find(key);
        if (!entry) return true;
        return whole(*entry, key, entry->value, out);
    }
    template <typename T>
    bool whole(const IniEntry& entry, const std::string& what, const std::string& text, T& out) {
        // An std::int16_t target takes -32768 to 32767. Text that is no number gets the same
        // message as one out of range.
        const auto value =
            integerIn(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
        if (!value) {
            return fail(entry, what + " must be a number from " +
                                   std::to_string(std::numeric_limits<T>::min()) + " to " +
                                   std::to_string(std::numeric_limits<T>::max()));
        }
        out = static_cast<T>(*value);
        return true;
    }
    bool fail(const IniEntry& entry, const std::string& why) { return reader_.fail(entry, why); }

private:
    const IniSection& section_;
    Reader reader_;
};

bool readCorporateHead(const IniSection& section, CorporateDraft& draft, std::string& error) {
    CorporateReader reader(section, error);
    // The header pointer doubles as the "already seen" mark, so it is set before the keys are
    // read.
    if (draft.head) {
        error = sectionError(section, "[corporate] given twice");
        return false;
    }
    draft.head = &section;
    if (!reader.known({"version", "data_hex"})) return false;
    if (const IniEntry* data = section.find("data_hex")) {
        // An empty value counts as given and sends a configuration of no bytes, since fromHex
        // accepts it.
        draft.dataHex = fromHex(data->value);
        if (!draft.dataHex) {
            return reader.fail(*data,
                               "data_hex must be the configuration's bytes in hex (two digits "
                               "a byte)");
        }
    }
    if (const IniEntry* version = section.find("version")) {
        // The message below writes the versions out, so it has to change together with
        // kCorpConfigMaxVersion.
        const auto value = integerIn(version->value, 0, kCorpConfigMaxVersion);
        if (!value) return reader.fail(*version, "version must be 0, 1 or 2");
        draft.version = static_cast<std::uint8_t>(*value);
    }
    return true;
}

bool readCorporateServer(const IniSection& section, long long row, CorporateDraft& draft,
                         std::string& error) {
    CorporateReader reader(section, error);
    if (!reader.known({"name", "address", "port"})) return false;
    CorpServerRecord server;
    if (!reader.text("name", server.Name, "Server " + std::to_string(row))) return false;
    const IniEntry* address = section.find("address");
    const IniEntry* port = section.find("port");
    if (!address) {
        error = sectionError(
            section, "[corporate server " + std::to_string(row) + "] needs an address (or self)");
        return false;
    }
    // The word must match exactly; "Self" would be taken for a host name.
    if (address->value == "self") {
        // The port is the server's own too.
        if (port && port->value != "self") {
            return reader.fail(*port,
                               "a server whose address is self takes its own port: "
                               "leave port out or write self");
        }
        // Just the row number is noted. The real address is put in on each encoding, when the
        // caller knows host and port.
        draft.selfServers.insert(row);
    } else {
        if (!reader.text(*address, "address", address->value, server.Address)) return false;
        if (!port) {
            error = sectionError(section,
                                 "[corporate server " + std::to_string(row) + "] needs a port");
            return false;
        }
        // The port is read as text first and not by type, so that the message can mention the word
        // self.
        const auto value = integerIn(port->value, 0, 65535);
        if (!value) return reader.fail(*port, "port must be a number from 0 to 65535 or self");
        server.Port = static_cast<std::int32_t>(*value);
    }
    // The section goes along with the record, so that a gap in the numbering can be blamed on its
    // line.
    draft.servers[row] = {&section, std::move(server)};
    return true;
}

bool readCorporateStream(const IniSection& section, long long row, CorporateDraft& draft,
                         std::string& error) {
    CorporateReader reader(section, error);
    if (!reader.known({"name", "server", "number"})) return false;
    CorpStreamRecord stream;
    // A stream without a name is called after its row: row 3 becomes "Stream 3".
    if (!reader.text("name", stream.Name, "Stream " + std::to_string(row))) return false;
    // Any 16-bit value: one naming no server is a case clients must survive.
    if (!reader.whole("server", stream.ServerIndex) ||
        !reader.whole("number", stream.StreamNumber)) {
        return false;
    }
    draft.streams[row] = {&section, std::move(stream)};
    return true;
}

// "cell = name, stream, player, flag, left, top, width, height"
bool readCell(CorporateReader& reader, const IniEntry& entry, CorpViewCellRecord& cell) {
    // The split at commas means a name cannot hold one: an extra comma gives nine parts and is
    // refused. "Door, 3, 0, 1, 0, 0, 640, 480" is a cell named Door on stream 3 with its flag set,
    // 640 wide and 480 high.
    const std::vector<std::string> parts = commaParts(entry.value);
    if (parts.size() != 8) {
        return reader.fail(entry,
                           "cell must be: name, stream, player, flag, left, top, width, height");
    }
    if (!reader.text(entry, "a cell's name", parts[0], cell.Name)) return false;
    std::int16_t flag = 0;
    if (!reader.whole(entry, "a cell's stream", parts[1], cell.StreamIndex) ||
        !reader.whole(entry, "a cell's player", parts[2], cell.Player) ||
        !reader.whole(entry, "a cell's flag", parts[3], flag) ||
        !reader.whole(entry, "a cell's left", parts[4], cell.SrcLeft) ||
        !reader.whole(entry, "a cell's top", parts[5], cell.SrcTop) ||
        !reader.whole(entry, "a cell's width", parts[6], cell.SrcWidth) ||
        !reader.whole(entry, "a cell's height", parts[7], cell.SrcHeight)) {
        return false;
    }
    // Read as a number first, so that 2 is refused here and not taken for true.
    if (flag != 0 && flag != 1) return reader.fail(entry, "a cell's flag must be 0 or 1");
    cell.Flag = flag == 1;
    return true;
}

bool readCorporateView(const IniSection& section, long long row, CorporateDraft& draft,
                       std::string& error) {
    CorporateReader reader(section, error);
    if (!reader.known({"name", "layout", "parent", "cell"})) return false;
    CorpViewRecord view;
    if (!reader.text("name", view.Name, "View " + std::to_string(row))) return false;
    // A parent other than 0 is accepted at this point; whether the version allows one is known
    // when all sections are read, and finishCorporate checks it.
    if (!reader.whole("layout", view.Layout) || !reader.whole("parent", view.ParentIndex)) {
        return false;
    }
    // Goes through the entries itself, as a view may repeat the key; the cells keep the order of
    // their lines.
    for (const IniEntry& entry : section.entries) {
        if (entry.key != "cell") continue;
        if (static_cast<long long>(view.Cells.size()) > kMaxCorporateRows)
            return reader.fail(entry, "too many cells");
        // The record is added before it is filled. A failure leaves it half read, which does no
        // harm because the whole draft is then given up.
        if (!readCell(reader, entry, view.Cells.emplace_back())) return false;
    }
    draft.views[row] = {&section, std::move(view)};
    return true;
}

bool readCorporateList(const IniSection& section, long long row, CorporateDraft& draft,
                       std::string& error) {
    CorporateReader reader(section, error);
    if (!reader.known({"text1", "text2", "number", "items"})) return false;
    CorpListRecord list;
    if (!reader.text("text1", list.Text1) || !reader.text("text2", list.Text2)) return false;
    if (!reader.whole("number", list.Number)) return false;
    // An empty value means a list without items. Passed on to commaParts it would give one empty
    // part, which is no number and would be refused.
    if (const IniEntry* items = section.find("items"); items && !trimmed(items->value).empty()) {
        for (const std::string& part : commaParts(items->value)) {
            if (static_cast<long long>(list.Items.size()) > kMaxCorporateRows)
                return reader.fail(*items, "too many items");
            // An empty part between or after commas fails here, so "1, 2," is an error.
            if (!reader.whole(*items, "an item", part, list.Items.emplace_back())) return false;
        }
    }
    draft.lists[row] = {&section, std::move(list)};
    return true;
}

bool readCorporateRow(const IniSection& section, const std::string& tail, CorporateDraft& draft,
                      std::string& error) {
    // The tail of [corporate server 3] is "server 3": the kind ends at the first blank, the rest
    // is the row number. Without a blank the number is empty and `row` stays unset.
    const std::size_t space = tail.find(' ');
    const std::string kind = tail.substr(0, space);
    const std::string number = space == std::string::npos ? "" : trimmed(tail.substr(space));
    const auto row = integerIn(number, 1, kMaxCorporateRows);
    using RowReader = bool (*)(const IniSection&, long long, CorporateDraft&, std::string&);
    RowReader read = nullptr;
    bool taken = false;
    // The kind is settled before the number, so an unknown kind is reported as such even when its
    // number is bad too. `taken` looks into the map only when there is a row.
    if (kind == "server") {
        read = readCorporateServer;
        taken = row && draft.servers.contains(*row);
    } else if (kind == "stream") {
        read = readCorporateStream;
        taken = row && draft.streams.contains(*row);
    } else if (kind == "view") {
        read = readCorporateView;
        taken = row && draft.views.contains(*row);
    } else if (kind == "list") {
        read = readCorporateList;
        taken = row && draft.lists.contains(*row);
    } else {
        error = sectionError(section, "unknown section [" + section.name +
                                          "] (corporate server, stream, view or list N)");
        return false;
    }
    if (!row) {
        error = sectionError(section, "[corporate " + kind + " N] needs a row number from 1 to " +
                                          std::to_string(kMaxCorporateRows));
        return false;
    }
    // Duplicates have to stop here, as the row readers assign into their map and would replace the
    // earlier row. Rows are compared as numbers, so "01" clashes with "1".
    if (taken) {
        error = sectionError(section, "[" + section.name + "] given twice");
        return false;
    }
    return read(section, *row, draft, error);
}

// Rows 1 to n in order; a missing number is an error at the row after it.
template <typename Record>
bool ordered(const std::map<long long, std::pair<const IniSection*, Record>>& rows,
             const char* kind, std::vector<Record>& out, std::string& error) {
    // The map runs in ascending order, so the first mismatch shows the gap: rows 1, 2 and 4 fail
    // at 4, which "comes without row 3".
    long long expected = 1;
    for (const auto& [row, entry] : rows) {
        if (row != expected) {
            error = sectionError(*entry.first, "[corporate " + std::string(kind) + " " +
                                                   std::to_string(row) + "] comes without row " +
                                                   std::to_string(expected));
            return false;
        }
        out.push_back(entry.second);
        ++expected;
    }
    return true;
}

// Settles which form the file uses: raw bytes from data_hex, tables built from the rows, or no
// corporate configuration at all. The first two exclude each other.
bool finishCorporate(const CorporateDraft& draft, ServerConfig& config, std::string& error) {
    // The header can be followed here, since data_hex is read nowhere but in [corporate].
    if (draft.dataHex && draft.structured()) {
        error = sectionError(*draft.head,
                             "data_hex sends bytes as they are: it takes no version and no "
                             "[corporate server/stream/view/list] sections");
        return false;
    }
    if (draft.dataHex) {
        config.corporateConfig = *draft.dataHex;
        return true;
    }
    // No corporate section at all is fine and leaves the config as it was; a [corporate] header
    // with nothing in it is not.
    if (!draft.structured()) {
        if (draft.head) {
            error = sectionError(*draft.head,
                                 "[corporate] needs data_hex, or a version with "
                                 "[corporate server/stream/view/list N] sections");
            return false;
        }
        return true;
    }
    CorporateSettings settings;
    // Without a version the highest one is used, which also allows parents.
    settings.version = draft.version.value_or(kCorpConfigMaxVersion);
    CorpConfigTables& tables = settings.tables;
    // Tables are checked in this order, so a gap among the servers is reported before one among
    // the streams.
    if (!ordered(draft.servers, "server", tables.CorpServers, error) ||
        !ordered(draft.streams, "stream", tables.CorpStreams, error) ||
        !ordered(draft.views, "view", tables.CorpViewDefs, error) ||
        !ordered(draft.lists, "list", tables.CorpLists, error)) {
        return false;
    }
    for (long long row : draft.selfServers)
        settings.selfServers.push_back(static_cast<std::size_t>(row));
    // Made after the version is known, as [corporate] may follow the views in the file. Version 0
    // or 1 with "parent = 2" is refused at the line of that key.
    if (settings.version < 2) {
        for (const auto& [row, view] : draft.views) {
            if (view.second.ParentIndex != 0) {
                // A parent other than 0 can come just from the key, so find() has an entry to
                // return.
                const IniEntry& parent = *view.first->find("parent");
                error = lineError(parent.line,
                                  "a parent needs version 2: parent must be 0 in version " +
                                      std::to_string(settings.version));
                return false;
            }
        }
    }
    // Every name, text, count and parent was checked where it was read; the
    // address and port are placeholders until the server is bound.
    if (!encodeCorporate(settings, "127.0.0.1", 0)) {
        // An empty reason leaves just the "line N: " prefix; without a [corporate] header there is
        // no line to name.
        error = (draft.head ? sectionError(*draft.head, "") : std::string()) +
                "the [corporate] sections cannot be written as a corporate configuration";
        return false;
    }
    config.corporate = std::move(settings);
    return true;
}

// The sections a file may hold, for the message of one that is none of them.
constexpr const char* kSectionForms =
    "the sections are [server], [user NAME], [source N], [corporate] and [corporate server N], "
    "[corporate stream N], [corporate view N], [corporate list N]";

// The line to blame when the engines of all connections exceed the ids: the
// later of max_connections and max_engines, else (both at their defaults,
// so the sources took the ids) the last source's header.
int engineLimitLine(const IniDocument& document) {
    int line = 0;
    for (const IniSection& section : document.sections) {
        if (section.name == "server") {
            for (const char* key : {"max_connections", "max_engines"}) {
                if (const IniEntry* entry = section.find(key)) line = std::max(line, entry->line);
            }
        }
    }
    if (line > 0) return line;
    for (const IniSection& section : document.sections) {
        // Each match overwrites the one before, which leaves the last source.
        if (section.name.rfind("source ", 0) == 0) line = section.line;
    }
    return line;
}

}  // namespace

std::optional<ListenAddress> parseListenAddress(const std::string& text) {
    // The last colon splits host and port, so an IPv6 address in brackets keeps its own:
    // "[::1]:8000" gives host "::1" and port 8000.
    const std::size_t colon = text.rfind(':');
    // Both parts are required; ":8000" has no host and is refused.
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::string portText = text.substr(colon + 1);
    unsigned port = 0;
    const char* end = portText.data() + portText.size();
    const auto result = std::from_chars(portText.data(), end, port);
    // Port 0 passes. The host is tested again because removing the brackets from "[]:80" leaves
    // nothing.
    if (portText.empty() || result.ec != std::errc() || result.ptr != end || port > 65535 ||
        host.empty()) {
        return std::nullopt;
    }
    return ListenAddress{host, static_cast<std::uint16_t>(port)};
}

std::string badListenAddress(const std::string& text) {
    return "bad listen address '" + text + "': want " + kListenAddressForm;
}

// Works on a copy of the tables, so the same settings can be encoded again for another host and
// port; finishCorporate passes placeholders.
std::optional<ByteString> encodeCorporate(const CorporateSettings& settings,
                                          const std::string& host, std::int32_t port) {
    CorpConfigTables tables = settings.tables;
    for (std::size_t row : settings.selfServers) {
        if (row >= 1 && row < tables.CorpServers.size()) {
            tables.CorpServers[row].Address = host;
            tables.CorpServers[row].Port = port;
        }
    }
    return WriteCorpConfig(tables, settings.version);
}

// Null when there is no such user. The pointer goes into the vector and holds until a user is
// added.
const UserAccount* ServerConfig::findUser(const std::string& name) const {
    for (const UserAccount& user : users) {
        if (user.name == name) return &user;
    }
    return nullptr;
}

// Null for an unknown id, which callers use to test for one. The search jobs keep the returned
// pointer, so the list of sources must not change once the server runs.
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
    // Reached by a kind that has no row in the table.
    return "?";
}

// Gives the form isDigest asks for, 40 upper-case hex digits, so it can be compared directly with
// an account's digest.
ByteString passwordDigest(ByteView password) { return sha1HexUpper(password); }

ConfigResult parseServerConfig(const std::string& text) {
    // A view lists its cells one `cell` line each.
    IniParseResult ini = parseIni(text, {"cell"});
    if (!ini.document) return {std::nullopt, ini.error};
    ServerConfig config;
    CorporateDraft corporate;
    std::string error;
    for (const IniSection& section : ini.document->sections) {
        // The nameless section holds what stands before the first header; it may be there, but
        // without settings.
        if (section.name.empty()) {
            if (!section.entries.empty()) {
                return {std::nullopt,
                        lineError(section.entries.front().line,
                                  std::string("setting outside any [section]: ") + kSectionForms)};
            }
            continue;
        }
        // Splits at the first blank only, so a user name may contain blanks: [user front desk]
        // gives head "user" and tail "front desk".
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
            // The bare header has to be tested before the row sections, which share its first
            // word.
            ok = readCorporateHead(section, corporate, error);
        } else if (head == "corporate") {
            ok = readCorporateRow(section, tail, corporate, error);
        } else {
            return {std::nullopt, sectionError(section, "unknown section [" + section.name +
                                                            "]: " + kSectionForms)};
        }
        if (!ok) return {std::nullopt, error};
    }
    // Has to wait for the last section, because rows, version and data_hex may come in any order.
    if (!finishCorporate(corporate, config, error)) return {std::nullopt, error};
    const long long engines =
        static_cast<long long>(config.maxConnections) * config.maxEnginesPerSession;
    // Checked for the worst case, every connection with all its engines: 400 connections with 100
    // engines each would need 40000 ids and are refused. It comes last because the sources take
    // ids from the same range.
    if (engines > engineIdsFree(config)) {
        return {std::nullopt,
                lineError(engineLimitLine(*ini.document),
                          "max_connections x max_engines (" + std::to_string(engines) +
                              ") exceeds the " + std::to_string(engineIdsFree(config)) +
                              " playback engine ids there are (32767 less the sources' "
                              "positive ids): lower max_connections or max_engines")};
    }
    return {std::move(config), {}};
}

// Returns a warning, or an empty text when there is nothing to tell; it does not stop the
// configuration from loading.
std::string configFileExposure(const std::string& path) {
    struct stat status {};
    // A file whose status cannot be read gives no warning here; loadServerConfig reports one it
    // cannot open.
    if (::stat(path.c_str(), &status) != 0) return {};
    // Looks at the read bits of group and others alone: mode 0640 gives the warning, 0600 does
    // not.
    if ((status.st_mode & (S_IRGRP | S_IROTH)) == 0) return {};
    return "the configuration file " + path +
           " can be read by other users; it holds the password digests, which are as good as "
           "the passwords to anyone who connects: make it readable by its owner only "
           "(chmod 600)";
}

int engineIdsFree(const ServerConfig& config) {
    std::set<std::int16_t> taken;
    for (const SourceConfig& source : config.sources) {
        // Id 0 lies outside the range counted here, so it takes nothing away: sources 0, 1 and 2
        // leave 32765.
        if (source.id > 0) taken.insert(source.id);
    }
    return 32767 - static_cast<int>(taken.size());
}

ConfigResult loadServerConfig(const std::string& path) {
    // Binary mode hands the bytes to the parser unchanged, line ends included.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, "cannot read " + path};
    std::ostringstream text;
    text << in.rdbuf();
    ConfigResult result = parseServerConfig(text.str());
    if (!result.config) result.error = path + ": " + result.error;
    if (result.config && !result.config->listenSource.empty())
        result.config->listenSource = path + ": " + result.config->listenSource;
    return result;
}

}  // namespace ostrel::server
