#include "receiver/protocol/message_builder.h"

namespace ostrel {

void QmPManager::Reset() {
    fields_.clear();
    frame_.clear();
    writer_.reset();
}

ByteView QmPManager::GetFieldData(QmPFieldId FieldID, ByteView Default) const {
    const ByteView* data = fields_.find(FieldID);
    return data ? *data : Default;
}

QmPParseResult QmPManager::ProcessMessage(ByteView Buffer, ByteView& Rest) {
    // Each call starts from an empty field map: the fields of a frame that
    // fails are not kept, and an earlier frame's fields never make a later
    // frame a duplicate.
    fields_.clear();
    frame_.clear();
    QmPFieldMap parsed;
    const QmPParseOutcome outcome = parseQmPFrame(Buffer, parsed, maxFrameSize_);
    Rest = Buffer.substr(outcome.bytesToDrop);
    if (outcome.result != QmPParseResult::QmPParseOk) return outcome.result;

    // Keep a copy of the frame and point the fields into it.
    frame_.assign(Buffer.substr(0, outcome.bytesToDrop));
    for (const QmPField& f : parsed) {
        if (f.data.empty()) {
            fields_.insert(f.id, ByteView{});
        } else {
            const auto offset = static_cast<std::size_t>(f.data.data() - Buffer.data());
            fields_.insert(f.id, ByteView(frame_).substr(offset, f.data.size()));
        }
    }
    return outcome.result;
}

int QmPManager::AddField(QmPFieldId FieldID, ByteView Data) {
    return writer_.addField(FieldID, Data) ? 0 : 2;
}

}  // namespace ostrel
