/*
 * Exercises a keyed map that keeps its pairs in the order they were inserted and carries one
 * cursor of its own, together with the integer key and the key-object pair type. Because the
 * cursor is state inside the map, the walk helper moves it, and a test that cares where it stands
 * sets it again afterwards. Insertion, replacement and deletion are checked by walking the map, so
 * one comparison covers keys, objects and order at once.
 */
#include "receiver/protocol/object_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory_chunk_ptr.h"
#include "receiver/protocol/comparable.h"

namespace ostrel {
namespace {

using Map = ObjectMap<ComparableInt, std::string>;

// Starts at the first pair wherever the cursor stood, so the map cannot be const; an empty map
// gives an empty list because moveFirst is false.
std::vector<std::pair<int, std::string>> walk(Map& map) {
    std::vector<std::pair<int, std::string>> seen;
    for (bool more = map.moveFirst(); more; more = map.moveNext()) {
        seen.emplace_back(map.getCurrentKey()->getValue(), *map.getCurrent());
    }
    return seen;
}

using Pairs = std::vector<std::pair<int, std::string>>;

TEST(ComparableInt, ComparesByValue) {
    const ComparableInt three(3), five(5), otherThree(3);
    EXPECT_EQ(three.compare(five), CompareOrder::Less);
    EXPECT_EQ(five.compare(three), CompareOrder::Greater);
    EXPECT_EQ(three.compare(otherThree), CompareOrder::Equal);

    // Through the interface, as a key of unknown kind.
    const IComparable& a = three;
    const IComparable& b = five;
    EXPECT_TRUE(a.isLess(b));
    EXPECT_TRUE(b.isGreater(a));
    EXPECT_FALSE(a.isEqual(b));
    EXPECT_TRUE(a.isEqual(otherThree));
    EXPECT_EQ(b.compare(a), CompareOrder::Greater);

    // The interface itself knows no order, and a foreign key never equals.
    const IComparable plain;
    // compare says Equal here although isEqual says false, so on the plain interface Equal is not
    // evidence of a matching key.
    EXPECT_EQ(plain.compare(a), CompareOrder::Equal);
    EXPECT_FALSE(plain.isEqual(a));
    EXPECT_FALSE(a.isEqual(plain));
    EXPECT_FALSE(a.isGreater(plain));
}

TEST(ObjectMap, KeepsInsertionOrder) {
    Map map;
    EXPECT_TRUE(map.insert(ComparableInt(1), "one"));
    EXPECT_TRUE(map.insert(ComparableInt(5), "five"));
    EXPECT_TRUE(map.insert(ComparableInt(3), "three"));
    // A duplicate key is refused without touching the old pair: the walk still finds "five" in
    // second place.
    EXPECT_FALSE(map.insert(ComparableInt(5), "again"));
    EXPECT_EQ(map.size(), 3);
    EXPECT_EQ(walk(map), (Pairs{{1, "one"}, {5, "five"}, {3, "three"}}));
}

TEST(ObjectMap, AtAndSetObject) {
    Map map;
    map.insert(ComparableInt(1), "one");
    EXPECT_EQ(map.at(ComparableInt(2)), nullptr);
    ASSERT_NE(map.at(ComparableInt(1)), nullptr);
    EXPECT_EQ(*map.at(ComparableInt(1)), "one");

    // setObject appends when the key is absent and replaces in place when it is present, so 1
    // keeps its place ahead of 2.
    map.setObject(ComparableInt(2), "two");
    map.setObject(ComparableInt(1), "uno");
    EXPECT_EQ(walk(map), (Pairs{{1, "uno"}, {2, "two"}}));
}

TEST(ObjectMap, DeleteKeepsOrderAndPullsTheCursorBack) {
    Map map;
    map.insert(ComparableInt(1), "a");
    map.insert(ComparableInt(2), "b");
    map.insert(ComparableInt(3), "c");
    // Counted from 0 the cursor stands at 2; deleting key 2 leaves positions 0 and 1, so it has to
    // land on 1, where key 3 now is.
    ASSERT_TRUE(map.moveLast());
    EXPECT_TRUE(map.deleteKey(ComparableInt(2)));
    EXPECT_EQ(map.getCurrentKey()->getValue(), 3)
        << "the cursor left past the end moves to the new last pair";
    EXPECT_FALSE(map.deleteKey(ComparableInt(2)));
    EXPECT_EQ(walk(map), (Pairs{{1, "a"}, {3, "c"}}));

    ASSERT_TRUE(map.moveLast());
    EXPECT_TRUE(map.deleteKey(ComparableInt(3)));
    EXPECT_EQ(map.getCurrentKey()->getValue(), 1)
        << "cursor beyond the end moves to the new last pair";
    EXPECT_TRUE(map.deleteKey(ComparableInt(1)));
    EXPECT_TRUE(map.isEmpty());
    EXPECT_EQ(map.getCurrent(), nullptr);
    EXPECT_EQ(map.getCurrentKey(), nullptr);
}

TEST(ObjectMap, CursorAtTheEdges) {
    Map map;
    EXPECT_FALSE(map.moveLast());
    EXPECT_FALSE(map.moveFirst());
    EXPECT_FALSE(map.moveNext());
    EXPECT_FALSE(map.movePrevious());
    EXPECT_EQ(map.getCurrent(), nullptr);

    map.insert(ComparableInt(7), "seven");
    EXPECT_TRUE(map.moveFirst());
    // With one pair both moves fail, and a failed move leaves the cursor where it was, so the
    // object can still be read.
    EXPECT_FALSE(map.moveNext());
    EXPECT_FALSE(map.movePrevious());
    EXPECT_EQ(*map.getCurrent(), "seven");

    map.insert(ComparableInt(8), "eight");
    EXPECT_TRUE(map.moveLast());
    EXPECT_TRUE(map.movePrevious());
    EXPECT_EQ(*map.getCurrent(), "seven");
}

TEST(ObjectMap, WalksThroughTheIteratorInterface) {
    Map map;
    map.insert(ComparableInt(2), "b");
    map.insert(ComparableInt(1), "a");
    // The base interface gives objects without keys; "ba" shows insertion order, where key order
    // would give "ab".
    IIterator<std::string>& cursor = map;
    std::string seen;
    for (bool more = cursor.moveFirst(); more; more = cursor.moveNext())
        seen += *cursor.getCurrent();
    EXPECT_EQ(seen, "ba");
    EXPECT_FALSE(cursor.isEmpty());
}

TEST(ObjectMap, ClearEmptiesTheMap) {
    Map map;
    map.insert(ComparableInt(1), "a");
    map.moveFirst();
    map.clear();
    EXPECT_EQ(map.size(), 0);
    EXPECT_TRUE(map.isEmpty());
    EXPECT_TRUE(map.insert(ComparableInt(1), "again"));
}

TEST(ObjectMap, HoldsViewsOfFieldData) {
    ObjectMap<ComparableInt, MemoryChunkPtr> fields;
    const ByteString data = "0010";
    fields.insert(ComparableInt(1), MemoryChunkPtr::overBytes(data));
    const MemoryChunkPtr* field = fields.at(ComparableInt(1));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->equalsString("0010"));
}

TEST(MappedObject, StartsAndClearsToNothing) {
    MappedObject<ComparableInt, std::string> pair;
    EXPECT_EQ(pair.getKey(), nullptr);
    EXPECT_EQ(pair.getObject(), nullptr);
    // init takes the object before the key, the reverse of ObjectMap::insert.
    pair.init("x", ComparableInt(4));
    EXPECT_EQ(pair.getKey()->getValue(), 4);
    EXPECT_EQ(*pair.getObject(), "x");
    pair.setObject("y");
    pair.setKey(ComparableInt(6));
    EXPECT_EQ(pair.getKey()->getValue(), 6);
    EXPECT_EQ(*pair.getObject(), "y");
    pair.clear();
    EXPECT_EQ(pair.getKey(), nullptr);
    EXPECT_EQ(pair.getObject(), nullptr);
}

}  // namespace
}  // namespace ostrel
