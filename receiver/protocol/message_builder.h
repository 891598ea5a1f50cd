#pragma once

// QmPManager: the message builder and parser over plain byte strings that
// the main window, the player windows and the text-count wizard use, one
// instance per message built or per pass over a receive buffer. It shares
// the frame code of qmp_frame.h with QmPManagerLDB, so both produce the same
// bytes and give the same results.
//
// Build:  Reset(); AddField(1, "0010"); AddField(...)...; send(GetOutput()).
//         The frame ends with the ',' check byte (not checked).
// Parse:  while (!receive.empty()) {
//             m.Reset();
//             ByteView rest;
//             r = m.ProcessMessage(receive, rest);
//             receive = ByteString(rest);
//             if (r != QmPParseOk) break;      // 3: wait; others: see below
//             dispatch on m.GetFieldData(1) ...
//         }
// ProcessMessage keeps its own copy of the frame it parsed, so the fields stay
// readable after the caller replaces its receive buffer with `Rest`. Each
// call starts from an empty field map (a failed frame leaves no fields). `Rest`
// is a view into `Buffer`: the bytes behind the frame for results 0, 2, 4, 5
// and 6; the whole `Buffer` for 1, 3 and 7. Results 1 and 7 (isBrokenStream)
// mean that nothing more can be taken from the stream.
//
// The typed messages of messages.h build on the same writer and are the
// easier road for new code: qmp::buildMessage(msg) and
// qmp::dispatchMessage(m.fields(), handler).

#include <cstdint>

#include "base/byte_string.h"
#include "receiver/protocol/qmp_frame.h"

namespace ostrel {

class QmPManager {
public:
    explicit QmPManager(std::int64_t maxFrameSize = kDefaultMaxFrameSize)
        : maxFrameSize_(maxFrameSize) {}

    void Reset();
    // The field's bytes, or `Default` when the last parsed frame has no such
    // field. An empty field and an absent one both give "" with Default "".
    ByteView GetFieldData(QmPFieldId FieldID, ByteView Default = {}) const;
    QmPParseResult ProcessMessage(ByteView Buffer, ByteView& Rest);
    // 0 added; 2 the id is already present (nothing changes). Copies `Data`.
    int AddField(QmPFieldId FieldID, ByteView Data);
    // The frame of the fields added so far. The two numbers are unused.
    ByteString GetOutput(int = 0, int = 0) const { return writer_.frame(false); }

    const QmPFieldMap& fields() const { return fields_; }

private:
    std::int64_t maxFrameSize_;
    ByteString frame_;  // own copy of the last parsed frame; fields_ point into it
    QmPFieldMap fields_;
    QmPFrameWriter writer_;
};

}  // namespace ostrel
