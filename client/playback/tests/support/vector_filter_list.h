/*
 * Implements the filter list interface in memory, with entry numbers that start at 1 and are
 * checked before they become vector indexes. A number out of range reads as an empty string and
 * makes Set and Delete do nothing.
 */
#pragma once

#include <utility>
#include <vector>

#include "client/playback/filters/filters_services.h"

namespace ostrel::test {

// A filter list held in a vector of (name, definition), entry 1 first.
class VectorFilterList final : public FilterListAccess {
public:
    VectorFilterList() = default;
    explicit VectorFilterList(std::vector<std::pair<ByteString, ByteString>> entries)
        : entries(std::move(entries)) {}

    std::int16_t Count() const override { return static_cast<std::int16_t>(entries.size()); }
    ByteString Name(std::int16_t n) const override { return valid(n) ? entries[at(n)].first : ""; }
    ByteString Definition(std::int16_t n) const override {
        return valid(n) ? entries[at(n)].second : "";
    }
    void Set(std::int16_t n, ByteView name, ByteView definition) override {
        if (valid(n)) entries[at(n)] = {ByteString(name), ByteString(definition)};
    }
    // Returns the new entry's number, which is the count after adding, or -1 when a test has set
    // `full`. The definition starts empty.
    std::int16_t Append(ByteView name) override {
        if (full) return -1;
        entries.push_back({ByteString(name), ""});
        return Count();
    }
    // Later entries move down by one: after Delete(2) the old entry 3 is entry 2.
    void Delete(std::int16_t n) override {
        if (valid(n)) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at(n)));
    }

    std::vector<std::pair<ByteString, ByteString>> entries;
    bool full = false;

private:
    bool valid(std::int16_t n) const { return n >= 1 && n <= Count(); }
    // Call it after valid(), since 0 would wrap to a huge index.
    static std::size_t at(std::int16_t n) { return static_cast<std::size_t>(n - 1); }
};

}  // namespace ostrel::test
