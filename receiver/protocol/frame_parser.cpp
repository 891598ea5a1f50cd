/*
 * Joins the frame code to a LinearDataBuffer through one field map. Parsing fills the map with
 * views and then drops the frame's bytes from the buffer; building collects views in the same map
 * and appends the finished frame.
 */
#include "receiver/protocol/frame_parser.h"

namespace ostrel {

ByteView QmPManagerLDB::GetFieldData(QmPFieldId FieldID, ByteView Default) const {
    const ByteView* data = fields_.find(FieldID);
    return data ? *data : Default;
}

QmPParseResult QmPManagerLDB::ProcessMessage(LinearDataBuffer& dataBuffer) {
    const QmPParseOutcome outcome =
        parseQmPFrame(dataBuffer.view(), fields_, dataBuffer.getMaxBufferSize());
    if (outcome.bytesToDrop > 0)
        dataBuffer.DiscardBytes(static_cast<std::int32_t>(outcome.bytesToDrop));
    return outcome.result;
}

int QmPManagerLDB::AddField(QmPFieldId FieldID, ByteView fieldData) {
    return fields_.insert(FieldID, fieldData) ? kFieldAdded : kFieldExists;
}

int QmPManagerLDB::GetOutput(bool doCRC, LinearDataBuffer& dataBuffer) const {
    // Built aside first, so a failure in appendQmPFrame leaves dataBuffer untouched.
    ByteString frame;
    if (!appendQmPFrame(frame, fields_, doCRC)) return kOutputFailed;
    return dataBuffer.AppendStr(frame) == AppendResult::Refused ? kOutputFailed : kOutputDone;
}

}  // namespace ostrel
