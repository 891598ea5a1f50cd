/*
 * Keeps the search filters in a vector whose element 0 is a blank placeholder, and turns that list
 * into the flat bytes of the filter file and back. LoadFilters reads the whole file and hands it
 * to FromFileBytes; SaveFilters builds the full text with ToFileBytes before the file is replaced.
 */
#include "client/session/state/filter_list.h"

#include <algorithm>

#include "client/foundation/core/field_codec.h"
#include "client/session/state/whole_file.h"

namespace ostrel {

const FilterRecord* FilterRecordList::at(std::int16_t n) const {
    if (n < 1 || n > Count()) return nullptr;
    return &records_[static_cast<std::size_t>(n)];
}

FilterRecord* FilterRecordList::at(std::int16_t n) {
    if (n < 1 || n > Count()) return nullptr;
    return &records_[static_cast<std::size_t>(n)];
}

std::int16_t FilterRecordList::Append(FilterRecord record) {
    // The placeholder is not counted, so the list is full at 32767 filters. One more would
    // overflow the 16-bit result of Count.
    if (records_.size() - 1 >= kMaxEntries) return -1;
    records_.push_back(std::move(record));
    return Count();
}

void FilterRecordList::DeleteFilter(std::int16_t n) {
    if (n < 1 || n > Count()) return;
    // No minus one is needed: begin() is the placeholder, so begin() + n is record n.
    records_.erase(records_.begin() + n);
}

FilterRecordList FilterRecordList::FromFileBytes(ByteView bytes) {
    FilterRecordList list;
    std::int32_t pos = 1;
    std::int16_t count = 0;
    if (!CommonLib::ReadInteger(bytes, pos, count) || count < 1) return list;
    for (std::int16_t i = 0; i < count; ++i) {
        FilterRecord record;
        // A record joins the list only after both strings were read, so a count of 5 over two
        // whole filters and a cut-off third gives two.
        if (!CommonLib::ReadString(bytes, pos, record.Name)) break;
        if (!CommonLib::ReadString(bytes, pos, record.Definition)) break;
        list.records_.push_back(std::move(record));
    }
    return list;
}

ByteString FilterRecordList::ToFileBytes() const {
    const std::size_t count = std::min(records_.size() - 1, kMaxEntries);
    ByteString bytes = CommonLib::IntegerToStr(static_cast<std::int16_t>(count));
    for (std::size_t i = 1; i <= count; ++i) {
        bytes += CommonLib::CountedString(records_[i].Name);
        bytes += CommonLib::CountedString(records_[i].Definition);
    }
    return bytes;
}

FilterRecordList LoadFilters(const std::filesystem::path& path) {
    const auto bytes = ReadWholeFile(path);
    if (!bytes) return {};
    return FilterRecordList::FromFileBytes(*bytes);
}

bool SaveFilters(const std::filesystem::path& path, const FilterRecordList& filters) {
    return ReplaceFileContents(path, filters.ToFileBytes());
}

}  // namespace ostrel
