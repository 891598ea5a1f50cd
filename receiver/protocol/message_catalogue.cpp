/*
 * Answers questions about message codes from kMessageCatalogue. messageInfo scans the table and
 * gives null for a code it lacks; the other functions turn that null into their own fallback.
 */
#include "receiver/protocol/message_catalogue.h"

namespace ostrel::qmp {

const MessageInfo* messageInfo(MessageCode code) {
    for (const MessageInfo& info : kMessageCatalogue) {
        if (info.code == code) return &info;
    }
    return nullptr;
}

std::string_view messageName(MessageCode code) {
    const MessageInfo* info = messageInfo(code);
    return info ? info->logName : std::string_view("Unknown");
}

ByteView messageCodeDigits(MessageCode code) {
    const MessageInfo* info = messageInfo(code);
    return info ? ByteView(info->digits.data(), info->digits.size()) : ByteView{};
}

std::optional<MessageCode> messageCodeFromDigits(ByteView digits) {
    if (digits.size() != 4) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        // "0010" runs through 0, 0, 1 and 10; four digits cannot pass 9999, so the value cannot
        // overflow.
        value = value * 10 + (c - '0');
    }
    const auto code = static_cast<MessageCode>(value);
    // The cast accepts numbers that name no message, so the table decides whether the code exists.
    if (!messageInfo(code)) return std::nullopt;
    return code;
}

std::chrono::milliseconds senderTimeout(MessageCode code) {
    const MessageInfo* info = messageInfo(code);
    return info ? info->timeout : kNoTimeout;
}

}  // namespace ostrel::qmp
