#pragma once

#include <cstdint>

namespace ostrel {

// What comparing two keys found.
enum class CompareOrder : std::uint8_t {
    Equal = 0,
    Greater = 1,  // this key is greater
    Less = 2,     // this key is smaller
};

// The interface a key offers. The interface itself knows no order: it
// answers Equal and false to everything.
class IComparable {
public:
    virtual ~IComparable() = default;

    virtual CompareOrder compare(const IComparable& compareWith) const;
    virtual bool isEqual(const IComparable& compareWith) const;
    virtual bool isGreater(const IComparable& compareWith) const;
    virtual bool isLess(const IComparable& compareWith) const;
};

// A 16-bit whole-number key (a frame's field id). Compared with a key of
// another kind it answers as the interface does (Equal, and false to
// isEqual, isGreater and isLess), so such keys never match in a map.
class ComparableInt final : public IComparable {
public:
    ComparableInt() = default;
    explicit ComparableInt(std::int16_t value) : value_(value) {}

    void init(std::int16_t value) { value_ = value; }
    std::int16_t getValue() const { return value_; }

    CompareOrder compare(const IComparable& compareWith) const override;
    bool isEqual(const IComparable& compareWith) const override;
    bool isGreater(const IComparable& compareWith) const override;
    bool isLess(const IComparable& compareWith) const override;

    // Direct forms for maps keyed by ComparableInt; no virtual call on the
    // parser's path.
    CompareOrder compare(const ComparableInt& other) const {
        return value_ > other.value_
                   ? CompareOrder::Greater
                   : (value_ < other.value_ ? CompareOrder::Less : CompareOrder::Equal);
    }
    bool isEqual(const ComparableInt& other) const { return value_ == other.value_; }
    bool isGreater(const ComparableInt& other) const { return value_ > other.value_; }
    bool isLess(const ComparableInt& other) const { return value_ < other.value_; }

private:
    std::int16_t value_ = 0;
};

}  // namespace ostrel
