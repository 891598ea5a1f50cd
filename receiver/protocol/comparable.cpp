/*
 * Compares 16-bit integer keys that arrive as the plain interface. Each override checks whether
 * the other key is a ComparableInt too; if so the direct overload compares the two numbers,
 * otherwise the base class answers.
 */
#include "receiver/protocol/comparable.h"

namespace ostrel {

CompareOrder IComparable::compare(const IComparable&) const { return CompareOrder::Equal; }
bool IComparable::isEqual(const IComparable&) const { return false; }
bool IComparable::isGreater(const IComparable&) const { return false; }
bool IComparable::isLess(const IComparable&) const { return false; }

namespace {

const ComparableInt* asComparableInt(const IComparable& key) {
    // The pointer form of the cast gives null for another kind of key, where the reference form
    // would throw.
    return dynamic_cast<const ComparableInt*>(&key);
}

}  // namespace

CompareOrder ComparableInt::compare(const IComparable& compareWith) const {
    const ComparableInt* other = asComparableInt(compareWith);
    // *other has the concrete type, so this picks the direct overload; passing compareWith instead
    // would call this override again without end.
    return other ? compare(*other) : IComparable::compare(compareWith);
}

bool ComparableInt::isEqual(const IComparable& compareWith) const {
    const ComparableInt* other = asComparableInt(compareWith);
    return other ? isEqual(*other) : IComparable::isEqual(compareWith);
}

bool ComparableInt::isGreater(const IComparable& compareWith) const {
    const ComparableInt* other = asComparableInt(compareWith);
    return other ? isGreater(*other) : IComparable::isGreater(compareWith);
}

bool ComparableInt::isLess(const IComparable& compareWith) const {
    const ComparableInt* other = asComparableInt(compareWith);
    return other ? isLess(*other) : IComparable::isLess(compareWith);
}

}  // namespace ostrel
