/*
 * Stores timestamped text events, singly, in an ordered list, and in a list paired with drawing
 * positions, and converts them to and from bytes. An event encodes its two time values and its
 * text; the list puts a length before each encoded event and, when reading, hands each piece back
 * to the event's own parser. The monitor forwards lookups to a list it shares by pointer and keeps
 * its own offsets beside it. Those offsets are resized only by setEventList and FromString, so
 * they do not follow events added to the shared list in between.
 */
#include "client/foundation/core/ostrel_event.h"

#include "client/foundation/core/field_codec.h"

namespace ostrel {

void OstrelEvent::CloneFrom(const OstrelEvent& eventObject) {
    text_ = eventObject.text_;
    dateTime_.copy(eventObject.dateTime_);
}

void OstrelEvent::setDateTime(const PreciseDateTime& dateTime) { dateTime_.copy(dateTime); }

void OstrelEvent::SetData(double dateValue, double timeValue, ByteView textValue) {
    dateTime_.setDateTime(dateValue, timeValue);
    text_ = ByteString(textValue);
}

void OstrelEvent::GetData(double& dateValue, double& timeValue, ByteString& textValue) const {
    dateTime_.getDateTime(dateValue, timeValue);
    textValue = text_;
}

bool OstrelEvent::FromString(ByteView stringData) {
    // The size is checked before SetData runs, so a short value changes nothing. Exactly 16 bytes
    // is valid and gives an event with no text.
    if (stringData.size() < kHeaderSize) return false;
    SetData(CommonLib::StrToDouble(stringData.substr(0, 8)),
            CommonLib::StrToDouble(stringData.substr(8, 8)), stringData.substr(kHeaderSize));
    return true;
}

ByteString OstrelEvent::toString() const {
    return CommonLib::DoubleToStr(dateTime_.getDate()) +
           CommonLib::DoubleToStr(dateTime_.getTime()) + text_;
}

bool OstrelEvent::IsAfter(double dateValue, double timeValue) const {
    return dateTime_.compare(PreciseDateTime(dateValue, timeValue)) == DateTimeOrder::FirstLater;
}

void OstrelEventList::AddEventObject(const OstrelEvent& eventObject) {
    // The copy is complete before push_back can reallocate the vector, so the argument may be an
    // element of this same list.
    OstrelEvent copy;
    copy.CloneFrom(eventObject);
    events_.push_back(std::move(copy));
}

// The pointer refers into the vector's storage, so it must not be kept across AddEventObject,
// Reset or FromString.
const OstrelEvent* OstrelEventList::GetEvent(std::int32_t eventIndex) const {
    if (eventIndex < 1 || eventIndex > GetEventCount()) return nullptr;
    return &events_[static_cast<std::size_t>(eventIndex - 1)];
}

OstrelEvent* OstrelEventList::GetEvent(std::int32_t eventIndex) {
    if (eventIndex < 1 || eventIndex > GetEventCount()) return nullptr;
    return &events_[static_cast<std::size_t>(eventIndex - 1)];
}

std::int32_t OstrelEventList::GetEventIndexByDateTime(double dateValue, double timeValue) const {
    if (events_.empty()) return -1;
    // Stops at the first later event, whose 0-based position equals the 1-based number of the
    // event before it. With events at 10, 20 and 30 s of one day, a query for 25 s stops at i = 2
    // and returns 2, the event at 20 s.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        if (events_[i].IsAfter(dateValue, timeValue)) return static_cast<std::int32_t>(i);
    }
    return GetEventCount();
}

ByteString OstrelEventList::toString() const {
    ByteString out;
    for (const OstrelEvent& event : events_) {
        const ByteString eventString = event.toString();
        out += CommonLib::LongToStr(static_cast<std::int32_t>(eventString.size()));
        out += eventString;
    }
    return out;
}

bool OstrelEventList::FromString(ByteView stringData) {
    events_.clear();
    events_.reserve(10);
    const std::uint64_t total = stringData.size();
    std::uint64_t pos = 0;  // 0-based
    // pos never passes total, so this unsigned subtraction cannot wrap round.
    while (total - pos >= 4) {
        const std::int64_t length = CommonLib::StrToLong(stringData.substr(pos, 4));
        const std::uint64_t start = pos + 4;
        if (length < 0 || static_cast<std::uint64_t>(length) > total - start) {
            events_.clear();
            return false;
        }
        OstrelEvent event;
        // A length of 0 to 15 can pass the bound above but fails here, because an event needs its
        // 16-byte header.
        if (!event.FromString(stringData.substr(start, static_cast<std::size_t>(length)))) {
            events_.clear();
            return false;
        }
        events_.push_back(std::move(event));
        pos = start + static_cast<std::uint64_t>(length);
    }
    events_.shrink_to_fit();
    return true;
}

OstrelEventListMonitor::OstrelEventListMonitor()
    : list_(std::make_shared<OstrelEventList>()), offsets_(1, 0) {}

void OstrelEventListMonitor::setEventList(std::shared_ptr<OstrelEventList> eventList) {
    list_ = std::move(eventList);
    offsets_.assign(static_cast<std::size_t>(list_ ? list_->GetEventCount() : 0) + 1, 0);
}

std::int32_t OstrelEventListMonitor::GetEventCount() const {
    return static_cast<std::int32_t>(offsets_.size() - 1);
}

const OstrelEvent* OstrelEventListMonitor::GetEvent(std::int32_t eventIndex) const {
    if (GetEventCount() == 0 || !list_) return nullptr;
    return list_->GetEvent(eventIndex);
}

std::int32_t OstrelEventListMonitor::GetEventIndexByDateTime(double dateValue,
                                                             double timeValue) const {
    return list_ ? list_->GetEventIndexByDateTime(dateValue, timeValue) : -1;
}

std::int32_t OstrelEventListMonitor::getVerticalOffset(std::int32_t eventIndex) const {
    if (eventIndex < 1 || eventIndex > GetEventCount()) return 0;
    return offsets_[static_cast<std::size_t>(eventIndex)];
}

void OstrelEventListMonitor::setVerticalOffset(std::int32_t eventIndex, std::int32_t y) {
    if (eventIndex < 1 || eventIndex > GetEventCount()) return;
    offsets_[static_cast<std::size_t>(eventIndex)] = y;
}

bool OstrelEventListMonitor::FromString(ByteView stringData) {
    if (!list_) list_ = std::make_shared<OstrelEventList>();
    const bool parsed = list_->FromString(stringData);
    // Runs after a failed parse too: the list is then empty, which leaves just slot 0 and a count
    // of 0.
    offsets_.assign(static_cast<std::size_t>(list_->GetEventCount()) + 1, 0);
    return parsed;
}

std::int32_t OstrelEventListMonitor::GetClickedEventIndex(float /*x*/, float y) const {
    for (std::int32_t i = 1; i <= GetEventCount(); ++i) {
        // The comparison is strict: with edges 20, 40 and 60, a y of 20 gives event 2. The scan
        // relies on edges that grow with the index.
        if (static_cast<double>(offsets_[static_cast<std::size_t>(i)]) > static_cast<double>(y))
            return i;
    }
    return -1;
}

}  // namespace ostrel
