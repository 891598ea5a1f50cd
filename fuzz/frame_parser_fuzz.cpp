// Feeds arbitrary bytes to the QmP frame parser as a receive stream.
// Checks: nothing is read outside the input (AddressSanitizer, the input is
// an exactly sized heap block), every call either takes a whole frame, waits
// without taking anything, or reports a broken stream; drops never exceed
// what is there; field views lie inside the frame they came from. Every
// parsed frame also goes through the typed message readers.

#include <cstdint>
#include <cstdlib>

#include "base/linear_data_buffer.h"
#include "receiver/protocol/frame_parser.h"
#include "receiver/protocol/messages.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ostrel::QmPParseResult;
    const ostrel::ByteView input(reinterpret_cast<const char*>(data), size);

    // Straight over the input bytes, as a session's parse loop runs.
    ostrel::ByteView rest = input;
    while (!rest.empty()) {
        ostrel::QmPFieldMap fields;
        const ostrel::QmPParseOutcome out = ostrel::parseQmPFrame(rest, fields, 1 << 20);
        check(out.bytesToDrop <= rest.size());
        if (out.result == QmPParseResult::QmPParseIncomplete ||
            ostrel::isBrokenStream(out.result)) {
            check(out.bytesToDrop == 0);
            break;
        }
        check(out.bytesToDrop >= 6);  // progress: at least a header and a check byte
        for (const ostrel::QmPField& f : fields) {
            if (f.data.empty()) continue;
            check(f.data.data() >= rest.data() &&
                  f.data.data() + f.data.size() <= rest.data() + out.bytesToDrop);
        }
        if (out.result == QmPParseResult::QmPParseOk) {
            ostrel::qmp::dispatchMessage(fields, [](const auto&) {});
        }
        rest = rest.substr(out.bytesToDrop);
    }

    // The same stream through a receive buffer and the parser class.
    ostrel::LinearDataBuffer buffer(64, 1 << 20);
    if (size > 0) buffer.AppendStr(input);
    ostrel::QmPManagerLDB parser;
    for (std::size_t rounds = 0; !buffer.isEmpty(); ++rounds) {
        check(rounds <= size);
        parser.Reset();
        const std::int32_t before = buffer.getDataLen();
        const QmPParseResult r = parser.ProcessMessage(buffer);
        if (r == QmPParseResult::QmPParseIncomplete || ostrel::isBrokenStream(r)) {
            check(buffer.getDataLen() == before);
            break;
        }
        check(buffer.getDataLen() < before);
    }
    return 0;
}
