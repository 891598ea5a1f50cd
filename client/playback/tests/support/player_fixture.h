#pragma once

// A player under test against a scripted server: fake socket and timer, a
// fake client state and window, the frames the server sends, and steps that
// take the player through the handshake to a ready session.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "client/foundation/core/field_codec.h"
#include "client/playback/player/player_session.h"
#include "client/playback/tests/support/fake_player_host.h"
#include "platform/fake_session_platform.h"
#include "receiver/protocol/messages.h"
#include "receiver/tests/support/sent_messages.h"

namespace ostrel::testing {

using namespace std::chrono_literals;
using test::parseAll;
using test::Sent;

inline ByteString frame(std::vector<std::pair<QmPFieldId, ByteString>> fields) {
    QmPFrameWriter w;
    for (const auto& [id, data] : fields) w.addField(id, data);
    return w.frame();
}

// A nested TrackEntry frame.
inline ByteString trackEntry(std::uint8_t type, ByteString sourceOrPath, std::int16_t engine,
                             ByteString name, std::optional<double> date = std::nullopt) {
    QmPFrameWriter w;
    w.addByte(1, type);
    if (type == 1) {
        w.addField(2, CommonLib::IntegerToStr(static_cast<std::int16_t>(std::stoi(sourceOrPath))));
    } else {
        w.addField(2, sourceOrPath);
    }
    w.addInteger(3, engine);
    w.addField(4, name);
    if (date) w.addDouble(5, *date);
    return w.frame();
}

inline ByteString engineEntry(std::int16_t engine, ByteString name) {
    return CommonLib::IntegerToStr(engine) + name;
}

// A TrackInfo from raw entries: TrackEntry i in 199 + i, EngineEntry i in 99 + i.
inline ByteString trackList(std::int16_t n, std::vector<ByteString> entries,
                            std::vector<ByteString> engineEntries = {}) {
    QmPFrameWriter w;
    w.addField(1, "0006");
    w.addInteger(5, n);
    for (std::size_t i = 0; i < entries.size(); ++i)
        w.addField(static_cast<QmPFieldId>(200 + i), entries[i]);
    for (std::size_t i = 0; i < engineEntries.size(); ++i)
        w.addField(static_cast<QmPFieldId>(100 + i), engineEntries[i]);
    return w.frame();
}

// A GraphResponse with its fields as given (an absent field is left out).
inline ByteString graphAnswer(std::optional<ByteString> count, ByteString line, ByteString second,
                              ByteString bar) {
    QmPFrameWriter w;
    w.addField(1, "0009");
    if (count) w.addField(7, *count);
    w.addField(2, line);
    w.addField(3, second);
    w.addField(10, bar);
    return w.frame();
}

inline ByteString loginAnswer(ByteString status) { return frame({{1, "0013"}, {4, status}}); }

class PlayerTest : public ::testing::Test {
public:
    PlayerTest() { makePlayer(); }

    // A fresh player with a fresh host and view, as a row of a table starts
    // anew; `prepare` sets the new host up before the player is made.
    void restart(const std::function<void(FakePlayerHost&)>& prepare = {}) {
        player.reset();
        // The old player took its socket and timer with it.
        platform.socket = nullptr;
        platform.timer = nullptr;
        host = FakePlayerHost{};
        view = FakePlayerView{};
        if (prepare) prepare(host);
        makePlayer();
    }

    FakeTcpClient& socket() { return *platform.socket; }
    FakeOneShotTimer& timer() { return *platform.timer; }
    // Every message sent since the last look.
    std::vector<Sent> sent() { return parseAll(socket().takeSent()); }
    std::vector<Sent> sentWithCode(const std::string& code) {
        std::vector<Sent> out;
        for (Sent& m : sent())
            if (m.code == code) out.push_back(std::move(m));
        return out;
    }
    // The clock's time of day: the host's date value keeps its day.
    void setClock(double seconds) { host.now = std::floor(host.now) + seconds / 86400.0; }
    void tickAt(double seconds) {
        setClock(seconds);
        player->ClockTick();
    }
    std::string lastCode() {
        const auto sent = parseAll(socket().takeSent());
        return sent.empty() ? std::string() : sent.back().code;
    }

    // Two sources (3 and 5) and one file by default; connects.
    void open(std::vector<std::int16_t> sources = {0, 3, 5},
              std::vector<ByteString> files = {"", "arch/day1.qav"}) {
        player->InitPlayer(1, "Player 1", "127.0.0.1", 8765, false);
        player->LoadTracks(sources, files);
    }
    void toSessionRequested() {
        open();
        socket().accept();
        socket().takeSent();
    }
    void toLoginRequested() {
        toSessionRequested();
        socket().deliver(qmp::buildMessage(qmp::SessionResponse{"S-1"}));
        socket().takeSent();
    }
    void toTracksRequested() {
        toLoginRequested();
        socket().deliver(loginAnswer(ByteString(1, '\x01')));
    }
    ByteString threeTracks() {
        return trackList(3, {trackEntry(1, "3", 1001, "Cam 3"), trackEntry(1, "5", 1002, "Cam 5"),
                             trackEntry(2, "arch/day1.qav", 1003, "day1")});
    }
    // The track list asks for the graph; its answer (no slots) makes the player ready.
    void toReady() {
        toTracksRequested();
        socket().deliver(threeTracks());
        socket().deliver(qmp::buildMessage(qmp::GraphResponse{}));
    }

    FakeSessionPlatform platform;
    FakePlayerHost host;
    FakePlayerView view;
    std::unique_ptr<Player> player;

private:
    void makePlayer() {
        player = std::make_unique<Player>(platform.make(), host, view);
        host.owned = &player;
    }
};

}  // namespace ostrel::testing
