// Server bytes of any shape through the main window's session: handshake,
// stream list and archive answers, browser requests, time-outs and
// disconnects in between. Nothing may crash, over-read or hang, and the
// session must always end up in one of its states.

#include <cstddef>
#include <cstdint>

#include "client/session/server_session/main_session.h"
#include "client/session/tests/support/fake_session_host.h"
#include "fuzz/fuzz_steps.h"
#include "platform/fake_session_platform.h"
#include "receiver/protocol/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ostrel;
    FakeSessionPlatform fake;
    testing::FakeSessionHost host;
    host.poolLimit = 16;
    MainSession session(fake.make(), host);
    session.Start();
    fake.timer->fire();
    session.LoginComplete();
    fake.socket->accept();

    fuzz::forEachStep(data, size, [&](std::uint8_t op, ByteView chunk) {
        const std::size_t len = chunk.size();
        switch (op % 12) {
            case 0:
            case 1:
            case 2:
            case 3:
                fake.socket->deliver(chunk);
                break;
            case 4:
                fake.timer->fire();
                break;
            case 5:
                session.BrowserSrcFileRequest(static_cast<std::int16_t>(len), (op & 16) != 0);
                break;
            case 6:
                session.BrowserArchStructure();
                break;
            case 7:
                session.BrowserArchFileRequest(chunk);
                break;
            case 8:
                session.BrowserFileFunction(chunk, static_cast<std::uint8_t>(op >> 4));
                break;
            case 9:
                host.browserVisible = !host.browserVisible;
                break;
            case 10:
                // The connection goes away, then the user logs in again.
                if (op & 16) {
                    fake.socket->closeFromServer();
                } else {
                    fake.socket->fail(10054, "reset");
                }
                session.LoginComplete();
                fake.socket->accept();
                break;
            case 11:
                session.SetWallBusy((op & 16) != 0);
                if ((op & 16) == 0) session.RunPendingAction();
                break;
        }
        return true;
    });
    return 0;
}
