#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/byte_string.h"

namespace ostrel {

// One named search filter. The definition travels to the server unchanged
// in text search and text count requests.
struct FilterRecord {
    ByteString Name;
    ByteString Definition;

    friend bool operator==(const FilterRecord&, const FilterRecord&) = default;
};

// The saved search filters, indexed from 1 (element 0 exists and stays empty).
//
// Filters.kf, little-endian, no header:
//   offset 0       2       count N, 16-bit signed (below 1 reads as empty)
//   offset 2       2 + A   filter 1 Name: 16-bit length A, then A bytes
//   offset 4 + A   2 + B   filter 1 Definition: 16-bit length B, then B bytes
//   ...                    filters 2..N, Name then Definition, each right after the previous
// Bytes after the last filter are ignored.
class FilterRecordList {
public:
    // The 16-bit count of the file cannot say more.
    static constexpr std::size_t kMaxEntries = 32767;
    // What the filter editor's new-filter command names a new record.
    static constexpr ByteView kNewFilterName = "New Filter";

    FilterRecordList() : records_(1) {}

    std::int16_t Count() const { return static_cast<std::int16_t>(records_.size() - 1); }
    // Record n (1..Count); null outside that range.
    const FilterRecord* at(std::int16_t n) const;
    FilterRecord* at(std::int16_t n);

    // Appends a record and gives its index; -1 when the list is full.
    std::int16_t Append(FilterRecord record);
    // Removes record n, the later ones moving down one place; nothing when n
    // lies outside 1..Count.
    void DeleteFilter(std::int16_t n);
    void clear() { records_.assign(1, FilterRecord{}); }

    // Reads the file's bytes. A corrupt or truncated file gives the filters
    // that could be read whole before the fault.
    static FilterRecordList FromFileBytes(ByteView bytes);
    ByteString ToFileBytes() const;

    friend bool operator==(const FilterRecordList&, const FilterRecordList&) = default;

private:
    std::vector<FilterRecord> records_;
};

// Reads Filters.kf; a missing or unreadable file gives an empty list and no
// file is created.
FilterRecordList LoadFilters(const std::filesystem::path& path);
// Replaces the file with the list (through a temporary file); false on failure.
bool SaveFilters(const std::filesystem::path& path, const FilterRecordList& filters);

}  // namespace ostrel
