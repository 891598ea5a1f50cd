#pragma once

// Generated content of the text and event-list sources, each line or event
// a pure function of the source and its running number.

#include <cstdint>
#include <string>

namespace ostrel::server {

// Line `n` of till `till`'s paper roll: receipts of a header (the till's
// number and the receipt's), a few items, a total and the payment, one after
// another. Every till numbers its receipts in a sequence of its own, so two
// tills never print the same receipt number at the same time.
std::string receiptLine(int till, std::int64_t n);

// The text of event `n` of an event-list source ("Door 2 opened", ...).
// Every kTwoLineEventEvery-th event is two lines ending in CR LF, a till
// void with its item line, so the client's line break after an event can
// be told from none.
std::string eventText(int sourceId, std::int64_t n);
inline constexpr std::int64_t kTwoLineEventEvery = 4;

}  // namespace ostrel::server
