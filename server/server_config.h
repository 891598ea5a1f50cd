#pragma once

// The server's configuration: where it listens, its users (with password
// digests, never clear passwords) and its sources. Read from an INI file; see
// server/README.md for the format. Tests may also fill the structs directly.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_string.h"
#include "receiver/protocol/corp_config.h"
#include "server/fault_script.h"
#include "server/picture_loop.h"

namespace ostrel::server {

// Values of the data-type field of a data response.
enum class SourceKind : std::uint8_t {
    Image = 1,
    Text = 2,
    NoSignal = 3,
    NoData = 4,
    Sound = 6,
    EventList = 7,
};

struct SourceConfig {
    std::int16_t id = 1;  // the stream number receivers ask for
    std::string name;
    SourceKind kind = SourceKind::Image;
    PictureSettings picture;  // image sources only
    // Text sources only: the till number its receipts print (by default the
    // source id).
    int till = 1;
    // Image sources only: picture sizes taken in turn, each for sizePeriod
    // seconds (one pre-encoded loop per size); empty: picture's size always.
    std::vector<std::pair<int, int>> sizes{};
    double sizePeriod = 10;
};

// The structured form of the corporate configuration. The server writes it
// into field 20 once it knows the address and port it is bound to, which the
// servers marked as itself take.
struct CorporateSettings {
    std::uint8_t version = kCorpConfigMaxVersion;
    CorpConfigTables tables;
    std::vector<std::size_t> selfServers;  // rows of tables.CorpServers
};

// The field's bytes, with the `self` rows given `host` and `port`; nullopt
// when the writer refuses the tables (see WriteCorpConfig).
std::optional<ByteString> encodeCorporate(const CorporateSettings& settings,
                                          const std::string& host, std::int32_t port);

struct UserAccount {
    std::string name;
    // 40 upper-case hex digits: SHA-1 of the password as typed.
    ByteString passwordDigest;
    std::int32_t rights = 0;
    FaultScript faults;
};

// Where a server listens: "127.0.0.1:8765", "0.0.0.0:0", "[::1]:8765",
// "localhost:8765".
struct ListenAddress {
    std::string host;
    std::uint16_t port = 0;
};

// The form a listen address must have, for messages.
inline constexpr const char* kListenAddressForm =
    "ADDRESS:PORT, a host name or address (an IPv6 address in brackets) and a port from 0 to "
    "65535 (0: any free port)";

std::optional<ListenAddress> parseListenAddress(const std::string& text);

// "bad listen address 'TEXT': want ..." for a value parseListenAddress refuses.
std::string badListenAddress(const std::string& text);

struct ServerConfig {
    std::string listen = "127.0.0.1:8765";
    // Where `listen` was set ("FILE: line N"; "line N" when parsed from
    // text), for the messages of a listen address that cannot be resolved or
    // bound; empty when not read from a configuration.
    std::string listenSource;
    // Multiplies the intervals the client's time-outs are measured against
    // (frame repeats, receipt lines, events, split pauses); 0.01 runs them
    // a hundred times faster.
    double timeScale = 1.0;
    // Sends the XOR check byte instead of the "unchecked" comma.
    bool checkedFrames = false;
    // Threads that serve connections.
    int ioThreads = 2;
    // Connections open at once; beyond that a new one is closed at once.
    int maxConnections = 500;
    // Seconds a connection has to log in, from its start (or from a new
    // session request after a login); a logged-in one has no time-out.
    double loginTimeout = 10;
    // Seconds a request may take to arrive whole once its first byte came.
    double requestTimeout = 10;
    // Playback engines one connection may hold at once; its further tracks
    // get -1. Times maxConnections it stays within the engine ids there are
    // (engineIdsFree), so no session ever finds them used up.
    int maxEnginesPerSession = 64;
    // Seconds the answer to a rejected login waits when it is the first
    // failure from its address; each further one in a row waits twice the
    // one before, up to loginDelayMax (below the client's 5 s time-out).
    // 0 answers at once.
    double loginDelay = 0.25;
    double loginDelayMax = 3;
    std::vector<UserAccount> users;
    std::vector<SourceConfig> sources;
    // Field 20 of the stream list, sent as is when not empty ([corporate]
    // data_hex), unless `corporate` is given.
    ByteString corporateConfig;
    // The structured [corporate] sections; they take the place of
    // corporateConfig once the server is bound.
    std::optional<CorporateSettings> corporate;

    const UserAccount* findUser(const std::string& name) const;
    const SourceConfig* findSource(int id) const;
};

// An error names where it is: "line N: what is wrong, and the allowed form
// or range" from parseServerConfig, with "FILE: " before it from
// loadServerConfig.
struct ConfigResult {
    std::optional<ServerConfig> config;
    std::string error;
};

// Engine ids there are for a configuration: the positive 16-bit numbers that
// no source takes.
int engineIdsFree(const ServerConfig& config);

ConfigResult parseServerConfig(const std::string& text);
ConfigResult loadServerConfig(const std::string& path);

// The file holds the password digests, and a digest is all a login proof
// needs: a warning when users other than its owner may read it, else empty.
std::string configFileExposure(const std::string& path);

// The password digest as the client computes it.
ByteString passwordDigest(ByteView password);

// "image", "text", ... as the configuration file spells the kinds.
const char* sourceKindName(SourceKind kind);

}  // namespace ostrel::server
