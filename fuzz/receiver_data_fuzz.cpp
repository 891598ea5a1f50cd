// Server bytes of any shape through a logged-in receiver control: parsing,
// text and picture handling, polls and time-outs in between. Nothing may
// crash, over-read or hang.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_steps.h"
#include "platform/fake_session_platform.h"
#include "receiver/ostrel_rec.h"
#include "receiver/protocol/message_catalogue.h"
#include "receiver/protocol/qmp_frame.h"

namespace {

using namespace ostrel;

// Builds a frame of two fields: the message code's digits in field 1, then the value under the
// given id.
ByteString message(qmp::MessageCode code, std::int16_t id, ByteView value) {
    QmPFrameWriter w;
    w.addField(1, qmp::messageCodeDigits(code));
    w.addField(id, value);
    return w.frame();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FakeSessionPlatform fake;
    OstrelRec rec(fake.make());
    rec.InitReceiver("fuzz", 1, "127.0.0.1", 8765, "user",
                     "0123456789ABCDEF0123456789ABCDEF01234567");
    rec.GetDataType();
    fake.socket->accept();
    fake.socket->deliver(message(qmp::MessageCode::SessionResponse, 2, "S"));
    // The explicit length makes the value the single byte 1.
    fake.socket->deliver(message(qmp::MessageCode::LoginResponse, 4, ByteView("\x01", 1)));

    // Three of the eight operations deliver bytes. A chunk holds at most 255, so a longer frame
    // has to arrive over several steps.
    fuzz::forEachStep(data, size, [&](std::uint8_t op, ByteView chunk) {
        switch (op % 8) {
            case 0:
            case 1:
            case 2:
                fake.socket->deliver(chunk);
                break;
            case 3: {
                const PictureView v = rec.GetImage();
                if (v.bits != nullptr && v.height > 0) {
                    // Touches the picture's last byte, so a buffer shorter than its stated size is
                    // caught. With width 2, height 3 and stride 8 that is 2 * 8 + 8 - 1 = 23.
                    // Volatile keeps the unused read from being optimised away.
                    volatile std::uint8_t last =
                        v.bits[(v.height - 1) * v.stride + v.width * 4 - 1];
                    (void)last;
                }
                break;
            }
            case 4:
                fake.timer->fire();
                // Only the connection is accepted here; any session or login answers after it must
                // come from the input.
                if (rec.state() == ReceiverState::Connecting) fake.socket->accept();
                break;
            case 5:
                // The bits above the operation pick the modes: op 77 gives 77 / 8 % 4 = 1 and 77 /
                // 32 % 3 = 2.
                rec.SetPlaybackMode(op / 8 % 4);
                rec.SetTextAppendMode(op / 32 % 3);
                break;
            case 6: {
                ByteString text;
                std::int32_t id = 0;
                rec.GetData(text, id);
                rec.CheckDataType(op / 8 % 8);
                break;
            }
            case 7:
                // Moves the clock by 70 ms (op 7) to 2550 ms (op 255) before the next poll.
                fake.clock.advance(std::chrono::milliseconds(op * 10));
                rec.GetDataType();
                break;
        }
        return true;
    });
    return 0;
}
