/*
 * Starts a server inside the test process and hands out clients at the stage a test needs:
 * connected, logged in or already asking for a source. The stages build on each other, and
 * startServer() must come first because client() reads the port from server_. Log lines reach the
 * fixture from the server through a shared, locked list that logged() searches.
 */
#include "server/tests/support/server_fixture.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ostrel::server::testing {

// Returns void because the ASSERT macros leave the function with a plain return. They end only
// this function, so a test body goes on after a failed start.
void ServerFixture::startServer(ServerConfig config) {
    ServerOptions options;
    options.config = std::move(config);
    options.listen = "127.0.0.1:0";
    // OSTREL_SERVER_LOG=debug (or info, ...) shows the server's log on stderr.
    const char* level = std::getenv("OSTREL_SERVER_LOG");
    const bool shown = level && parseLogLevel(level);
    if (shown) options.logLevel = *parseLogLevel(level);
    // The sink holds its own reference to the log. Members are destroyed in reverse order, so log_
    // goes before server_, and the server may still write lines while it shuts down.
    options.logSink = [log = log_, shown](LogLevel lineLevel, const std::string& line) {
        if (shown) std::fprintf(stderr, "%-7s %s\n", logLevelName(lineLevel), line.c_str());
        // Higher levels are less severe. Lines above Warning can go to stderr but are not kept, so
        // logged() cannot find them.
        if (lineLevel > LogLevel::Warning) return;
        std::lock_guard lock(log->mutex);
        log->lines.push_back(line);
    };
    options.encoderThreads = 2;
    server_ = std::make_unique<RecordingServer>(std::move(options));
    std::string error;
    ASSERT_TRUE(server_->start(&error)) << error;
    ASSERT_NE(server_->port(), 0);
}

// Counts lines, not occurrences: a line holding the text twice counts once.
std::size_t ServerFixture::logged(const std::string& part) const {
    std::lock_guard lock(log_->mutex);
    return static_cast<std::size_t>(std::count_if(
        log_->lines.begin(), log_->lines.end(),
        [&](const std::string& line) { return line.find(part) != std::string::npos; }));
}

std::unique_ptr<TestClient> ServerFixture::client() {
    auto c = std::make_unique<TestClient>(server_->port());
    EXPECT_TRUE(c->connected());
    return c;
}

std::unique_ptr<TestClient> ServerFixture::loggedIn(const char* user, const char* password) {
    auto c = client();
    EXPECT_TRUE(c->logIn(user, password));
    return c;
}

// Does not wait for an answer, so the first response is still there for the test to read.
std::unique_ptr<TestClient> ServerFixture::watching(std::int16_t sourceId) {
    auto c = loggedIn();
    EXPECT_TRUE(c->send(qmp::DataRequest{sourceId}));
    return c;
}

std::int16_t engineOf(TestClient& c, std::int16_t source) {
    qmp::CreateTracksRequest tracks;
    tracks.sourceIds = {source};
    EXPECT_TRUE(c.send(tracks));
    // Messages with other codes that arrive before the track list are read and dropped.
    const auto info = c.nextWithCode("0006");
    EXPECT_TRUE(info) << "no track list";
    if (!info) return -1;
    const auto entries = qmp::parseMessage<qmp::TrackInfo>(info->fieldMap()).entries;
    EXPECT_FALSE(entries.empty());
    return entries.empty() ? std::int16_t{-1} : entries.front().engineSourceId;
}

bool decodesAsJpeg(ByteView jpeg, int* width, int* height) {
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
    int w = 0;
    int h = 0;
    int subsampling = 0;
    int colourspace = 0;
    auto* data = reinterpret_cast<const unsigned char*>(jpeg.data());
    if (tjDecompressHeader3(handle.get(), data, jpeg.size(), &w, &h, &subsampling, &colourspace) !=
        0) {
        return false;
    }
    // Written once the header parses, so the size is set even if the picture data then fails to
    // decode.
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
    // The cast comes first so that the whole product is computed as size_t; 160x120 needs 57,600
    // bytes.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    return tjDecompress2(handle.get(), data, jpeg.size(), rgb.data(), w, 0, h, TJPF_RGB,
                         TJFLAG_STOPONWARNING) == 0;
}

}  // namespace ostrel::server::testing
