#pragma once

// QmPManagerLDB: cuts one QmPFrame off the front of a LinearDataBuffer and
// keeps its fields as views into that buffer, and appends frames built from
// added fields. The frame layout and the parse results are in qmp_frame.h.
//
// Parse:  parser.Reset(); r = parser.ProcessMessage(buffer); when r is
//         QmPParseOk read GetFieldData(1) for the code, then the fields (or
//         hand parser.fields() to qmp::dispatchMessage). Reset before the
//         next ProcessMessage: it adds to the map and never clears it.
// Build:  Reset(); AddField(1, code); AddField(...)...; GetOutput(doCRC, buffer).
//
// Views after ProcessMessage point into the buffer's storage: dropping the
// frame only moves the buffer's start, so they stay readable until the buffer
// is next appended to, compacted or resized. Views given to AddField must stay
// valid until GetOutput has run.
//
// Results 0, 2, 4, 5 and 6 drop the frame as its header declares it (L + 6
// bytes); 3 waits for more bytes; 1 and 7 drop nothing and mean the stream is
// broken (isBrokenStream): the owner clears the buffer and ends the session.
// A frame larger than the buffer's maximum size can never arrive whole, so it
// is reported as 7 at once instead of waiting for ever.

#include <cstdint>

#include "base/byte_string.h"
#include "base/linear_data_buffer.h"
#include "receiver/protocol/qmp_frame.h"

namespace ostrel {

class QmPManagerLDB {
public:
    // GetOutput results.
    static constexpr int kOutputDone = 0;
    static constexpr int kOutputFailed = 8;
    // AddField results.
    static constexpr int kFieldAdded = 0;
    static constexpr int kFieldExists = 2;

    QmPManagerLDB() = default;

    std::uint8_t getProtocolVersion() const { return kQmPProtocolVersion; }
    void Reset() { fields_.clear(); }

    // The field's view, or `Default` when the id is absent.
    ByteView GetFieldData(QmPFieldId FieldID, ByteView Default = {}) const;
    QmPParseResult ProcessMessage(LinearDataBuffer& dataBuffer);
    bool FieldExists(QmPFieldId FieldID) const { return fields_.contains(FieldID); }
    void UpdateField(QmPFieldId FieldID, ByteView fieldData) { fields_.update(FieldID, fieldData); }
    int AddField(QmPFieldId FieldID, ByteView fieldData);
    // Appends one frame of all fields in map order behind the buffer's data.
    // The frame goes in whole or not at all: 8 (and nothing appended) when the
    // buffer would grow past its maximum size.
    int GetOutput(bool doCRC, LinearDataBuffer& dataBuffer) const;
    std::int32_t getFieldCount() const { return static_cast<std::int32_t>(fields_.size()); }

    const QmPFieldMap& fields() const { return fields_; }

private:
    QmPFieldMap fields_;
};

}  // namespace ostrel
