// Server bytes of any shape through a player window's session once it has
// logged in: track lists, graphs, search answers and their progress, with
// the user's searches and cancels, clock ticks, time-outs, lost connections
// and reconnects in between. Nothing may crash, over-read or hang.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "client/playback/player/player_session.h"
#include "client/playback/tests/support/fake_player_host.h"
#include "fuzz/fuzz_steps.h"
#include "platform/fake_session_platform.h"
#include "receiver/protocol/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ostrel;
    FakeSessionPlatform fake;
    testing::FakePlayerHost host;
    testing::FakePlayerView view;
    Player player(fake.make(), host, view);
    // Whenever the player connects, the server takes it as far as the track
    // list: that and all after it comes from the input.
    const auto logIn = [&] {
        if (fake.socket->state() != SocketState::Connecting) return;
        fake.socket->accept();
        fake.socket->deliver(qmp::buildMessage(qmp::SessionResponse{"S-1"}));
        fake.socket->deliver(qmp::buildMessage(qmp::LoginResponse{std::uint8_t{1}, 0}));
        fake.socket->takeSent();
    };
    player.InitPlayer(1, "Player 1", "127.0.0.1", 8765, false);
    player.LoadTracks({0, 3, 5}, {"", "arch/day1.qav"});
    logIn();

    fuzz::forEachStep(data, size, [&](std::uint8_t op, ByteView chunk) {
        const auto engine = static_cast<std::int16_t>(1001 + op / 16 % 4);
        const auto byte = [&](std::size_t i) {
            return i < chunk.size() ? static_cast<std::uint8_t>(chunk[i]) : 0;
        };
        switch (op % 12) {
            case 0:
            case 1:
            case 2:
            case 3:
                fake.socket->deliver(chunk);
                break;
            case 4:
                fake.timer->fire();
                logIn();
                break;
            case 5:
                player.SearchText(-1, engine, chunk, (op & 64) != 0, (op & 128) != 0);
                break;
            case 6:
                player.SearchNextFrame(-1, engine, static_cast<std::uint8_t>(byte(0) % 4));
                break;
            case 7:
                player.SearchMotion(-1, engine, byte(0) - 50, byte(1) - 50, byte(2), byte(3));
                break;
            case 8:
                player.PlayButtonClick();
                break;
            case 9:
                host.now += byte(0) / 864000.0;
                player.ClockTick();
                break;
            case 10:
                player.Refresh();
                logIn();
                break;
            case 11:
                if (op & 16) {
                    fake.socket->closeFromServer();
                } else {
                    fake.socket->fail(10054, "reset");
                }
                break;
        }
        fake.socket->takeSent();
        return true;
    });
    return 0;
}
