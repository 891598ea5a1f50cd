/*
 * Checks the parts of the user interface tree: coordinates, rectangles, the object list, elements,
 * containers, the indicator and the search filter record. Events go down, as a container asks the
 * children in its list in turn until one handles the event. Positions and the drawing context are
 * found upwards, through the parents set with setParent. A child does not keep its parent alive,
 * so someone else has to hold the parent for as long as the child needs it.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/pictures/draw_context.h"
#include "client/foundation/pictures/pixel_plane.h"
#include "client/foundation/ui/abstract_object_list.h"
#include "client/foundation/ui/ostrel_search_filter.h"
#include "client/foundation/ui/ui_coordinate.h"
#include "client/foundation/ui/ui_element.h"
#include "client/foundation/ui/ui_element_container.h"
#include "client/foundation/ui/ui_indicator.h"
#include "client/foundation/ui/ui_rectangle.h"

namespace ostrel {
namespace {

// ---------------------------------------------------------------- coordinates

TEST(UICoordinate, StartsAtOriginAndAddsCopiesAndSubtracts) {
    UICoordinate c;
    EXPECT_EQ(c, UICoordinate(0, 0));
    c.init(3, -4);
    c.add(UICoordinate(10, 10));
    EXPECT_EQ(c, UICoordinate(13, 6));
    c.subtract(UICoordinate(20, 1));
    EXPECT_EQ(c, UICoordinate(-7, 5));
    UICoordinate other(1, 2);
    c.copy(other);
    // Changing the source afterwards must not reach the coordinate that copied it.
    other.setX(9);
    EXPECT_EQ(c, UICoordinate(1, 2));
}

// Signed overflow is undefined in C++, so the step from 2147483647 to -2147483648 has to be
// brought about on purpose, for example by adding as unsigned. A plain signed addition would not
// guarantee it.
TEST(UICoordinate, WrapsAtTheEndsOfTheRange) {
    UICoordinate c(std::numeric_limits<std::int32_t>::max(), 0);
    c.add(UICoordinate(1, 0));
    EXPECT_EQ(c.getX(), std::numeric_limits<std::int32_t>::min());
}

// ---------------------------------------------------------------- rectangles

struct RectangleCase {
    std::int32_t x1, y1, x2, y2;
    std::int32_t left, top, right, bottom, width, height;
};

// Both corners belong to the rectangle, so a size is the difference plus one: from -3 to 2 is 6
// wide, from -6 to 4 is 11 high, and a single point is 1 by 1. The corners may come in either
// order.
TEST(UIRectangle, UnorderedCornersGiveEdgesAndInclusiveSizes) {
    const RectangleCase cases[] = {
        {10, 10, 1, 1, 1, 1, 10, 10, 10, 10}, {1, 1, 10, 10, 1, 1, 10, 10, 10, 10},
        {10, 1, 1, 10, 1, 1, 10, 10, 10, 10}, {5, 7, 5, 7, 5, 7, 5, 7, 1, 1},
        {-3, 4, 2, -6, -3, -6, 2, 4, 6, 11},
    };
    for (const auto& c : cases) {
        UIRectangle r;
        r.initFromPointsCoordinates(c.x1, c.y1, c.x2, c.y2);
        // Adds the corners to a failure message; the checks below are shared by the whole table
        // and would not tell which row failed.
        SCOPED_TRACE(testing::Message()
                     << "(" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", " << c.y2 << ")");
        EXPECT_EQ(r.getLeft(), c.left);
        EXPECT_EQ(r.getTop(), c.top);
        EXPECT_EQ(r.getRight(), c.right);
        EXPECT_EQ(r.getBottom(), c.bottom);
        EXPECT_EQ(r.getWidth(), c.width);
        EXPECT_EQ(r.getHeight(), c.height);
        EXPECT_EQ(r.getPosition(), UICoordinate(c.left, c.top));
        EXPECT_EQ(r.getDimension(), UICoordinate(c.width, c.height));
    }
}

// With inclusive corners there is no empty rectangle: two equal corners still cover one pixel.
TEST(UIRectangle, NewRectangleIsOnePixelAtOrigin) {
    const UIRectangle r;
    EXPECT_EQ(r.getPoint1(), UICoordinate(0, 0));
    EXPECT_EQ(r.getPoint2(), UICoordinate(0, 0));
    EXPECT_EQ(r.getWidth(), 1);
}

// Both corners shift by the same amount and are not sorted. Moving the left edge from 1 to 5 adds
// 4 to both x values, and moving the top from 1 to -2 takes 3 from both y values, so point 1
// remains the bottom right one.
TEST(UIRectangle, SetLeftAndTopMoveBothCornersKeepingTheirRoles) {
    UIRectangle r(10, 10, 1, 1);
    r.setLeft(5);
    EXPECT_EQ(r.getPoint1(), UICoordinate(14, 10));
    EXPECT_EQ(r.getPoint2(), UICoordinate(5, 1));
    r.setTop(-2);
    EXPECT_EQ(r.getPoint1(), UICoordinate(14, 7));
    EXPECT_EQ(r.getPoint2(), UICoordinate(5, -2));
    EXPECT_EQ(r.getWidth(), 10);
    EXPECT_EQ(r.getHeight(), 10);
}

// Unlike setLeft and setTop this rebuilds the corners, making point 1 the top left. The 10 by 20
// size puts point 2 at 100 + 10 - 1 = 109 and 200 + 20 - 1 = 219.
TEST(UIRectangle, SetPositionKeepsTheSizeAndOrdersTheCorners) {
    UIRectangle r(10, 20, 1, 1);
    r.setPosition(UICoordinate(100, 200));
    EXPECT_EQ(r.getPoint1(), UICoordinate(100, 200));
    EXPECT_EQ(r.getPoint2(), UICoordinate(109, 219));
    r.setPositionXY(0, 0);
    EXPECT_EQ(r.getPoint2(), UICoordinate(9, 19));
}

// A zero in one direction rejects the whole call, so the good half is not applied either and the
// corners are not even put in order.
TEST(UIRectangle, DimensionsApplyOnlyWhenBothAreNonZero) {
    UIRectangle r(4, 4, 1, 1);
    r.setDimension(UICoordinate(0, 7));
    EXPECT_EQ(r.getPoint1(), UICoordinate(4, 4));
    r.setDimension(UICoordinate(3, 0));
    EXPECT_EQ(r.getPoint1(), UICoordinate(4, 4));
    r.setDimension(UICoordinate(3, 7));
    EXPECT_EQ(r.getPoint1(), UICoordinate(1, 1));
    EXPECT_EQ(r.getPoint2(), UICoordinate(3, 7));

    // The position is refused along with the size: point 1 stays at (1, 1) and does not move to
    // (50, 60).
    r.initFromDimensionCoordinates(50, 60, 0, 5);
    EXPECT_EQ(r.getPoint1(), UICoordinate(1, 1));
    r.initFromDimensionCoordinates(50, 60, 10, 5);
    EXPECT_EQ(r.getPoint1(), UICoordinate(50, 60));
    EXPECT_EQ(r.getPoint2(), UICoordinate(59, 64));
    EXPECT_EQ(r.getDimension(), UICoordinate(10, 5));
}

TEST(UIRectangle, PointsAndCopiesAreIndependent) {
    UIRectangle r;
    UICoordinate a(1, 2), b(3, 4);
    r.initFromPoints(a, b);
    // The rectangle keeps its own corners, so changing the coordinate it was built from must not
    // move it.
    a.setX(100);
    EXPECT_EQ(r.getPoint1(), UICoordinate(1, 2));
    UICoordinate corner = r.getPoint2();
    corner.setX(100);
    EXPECT_EQ(r.getPoint2(), UICoordinate(3, 4));
    UIRectangle copy;
    copy.copy(r);
    // setLeft moves both corners of the original, which is why both corners of the copy are
    // checked.
    r.setLeft(50);
    EXPECT_EQ(copy.getPoint1(), UICoordinate(1, 2));
    EXPECT_EQ(copy.getPoint2(), UICoordinate(3, 4));
}

// Sharing a single pixel is enough. Edges at 10 and 10 meet, while 9 and 10 are neighbours with no
// pixel in common.
TEST(UIRectangle, IntersectionCountsTouchingEdges) {
    struct Case {
        UIRectangle a, b;
        bool intersects;
    };
    const Case cases[] = {
        {{0, 0, 9, 9}, {10, 0, 19, 9}, false}, {{0, 0, 10, 10}, {10, 10, 20, 20}, true},
        {{0, 0, 9, 9}, {0, 10, 9, 19}, false}, {{9, 9, 0, 0}, {9, 19, 0, 9}, true},
        {{0, 0, 20, 20}, {5, 5, 6, 6}, true},  {{-5, -5, -1, -1}, {0, 0, 1, 1}, false},
    };
    for (const auto& c : cases) {
        // Asked both ways round because the answer must not depend on the order. The large
        // rectangle around (5, 5)-(6, 6) has none of its corners in the small one, so a check of
        // one side's corners alone would fail in one direction.
        EXPECT_EQ(c.a.intersects(c.b), c.intersects);
        EXPECT_EQ(c.b.intersects(c.a), c.intersects);
    }
}

TEST(UIRectangle, InsideIncludesEveryEdge) {
    const UIRectangle r(10, 10, 1, 1);
    EXPECT_TRUE(r.isCoordinateInside(UICoordinate(1, 1)));
    EXPECT_TRUE(r.isCoordinateInside(UICoordinate(10, 10)));
    EXPECT_TRUE(r.isCoordinateInside(UICoordinate(1, 10)));
    EXPECT_FALSE(r.isCoordinateInside(UICoordinate(0, 5)));
    EXPECT_FALSE(r.isCoordinateInside(UICoordinate(5, 11)));
}

// ---------------------------------------------------------------- object list

struct Item {
    int id;
};

class AbstractObjectListTest : public ::testing::Test {
protected:
    // The caller may keep the returned pointer or drop it; dropped, it leaves the list as the
    // item's sole owner.
    std::shared_ptr<Item> add(int id) {
        auto item = std::make_shared<Item>(Item{id});
        list.AddObject(item);
        return item;
    }
    std::vector<int> ids() const {
        std::vector<int> out;
        // Positions run from 1 up to and including the count; 0 is never an element.
        for (std::int32_t i = 1; i <= list.GetObjectCount(); ++i)
            out.push_back(list.GetObject(i)->id);
        return out;
    }

    AbstractObjectList<Item> list;
};

TEST_F(AbstractObjectListTest, AddsInOrderAndFindsTheVeryObject) {
    EXPECT_EQ(list.GetObjectCount(), 0);
    const auto a = add(1);
    const auto b = add(2);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
    EXPECT_EQ(list.FindObject(b.get()), 2);
    // The same id at another address: the search goes by identity, not by value. Its answer for
    // "not found", 0, cannot be mistaken for a position.
    const Item lookalike{2};
    EXPECT_EQ(list.FindObject(&lookalike), 0);
    EXPECT_EQ(list.GetObject(0), nullptr);
    EXPECT_EQ(list.GetObject(3), nullptr);
    list.Reset();
    EXPECT_EQ(list.GetObjectCount(), 0);
    EXPECT_EQ(list.FindObject(a.get()), 0);
}

TEST_F(AbstractObjectListTest, RemovingTheFirstShiftsTheStartAndAddingCompacts) {
    add(1);
    add(2);
    add(3);
    list.RemoveObject(1);
    EXPECT_EQ(ids(), (std::vector<int>{2, 3}));
    // Taking away the first element moves the start forward, and the next AddObject brings it back
    // to 0. Callers do not notice, as positions count from the current start.
    EXPECT_EQ(list.offset(), 1);
    add(4);
    EXPECT_EQ(list.offset(), 0);
    EXPECT_EQ(ids(), (std::vector<int>{2, 3, 4}));
}

TEST_F(AbstractObjectListTest, RemovesFromTheMiddleAndTheEnd) {
    for (int id = 1; id <= 5; ++id) add(id);
    list.RemoveObject(3);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 4, 5}));
    // After the first removal position 4 holds item 5, because the later ones moved down by one.
    list.RemoveObject(4);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(list.GetObject(4), nullptr) << "a removed element is gone";
}

TEST_F(AbstractObjectListTest, IndexesOutsideTheListChangeNothing) {
    add(1);
    add(2);
    add(3);
    // The smallest integer is there to catch index arithmetic that overflows before the range is
    // checked; 4 is the first position past the end.
    for (std::int32_t index : {0, -1, std::numeric_limits<std::int32_t>::min(), 4, 100}) {
        list.RemoveObject(index);
        EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3})) << "index " << index;
    }
}

TEST_F(AbstractObjectListTest, ReleasesRemovedObjects) {
    // The pointer that add() returns is gone at the end of the line, so the list alone keeps the
    // item, and the weak pointer shows when the list lets go of it.
    std::weak_ptr<Item> first = add(1);
    std::weak_ptr<Item> middle = add(2);
    std::weak_ptr<Item> last = add(3);
    add(4);
    list.RemoveObject(1);
    list.RemoveObject(1);  // the former second element
    // This removes item 4. Item 3, watched as last, is still in the list until Reset.
    list.RemoveObject(list.GetObjectCount());
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(middle.expired());
    EXPECT_FALSE(last.expired());
    list.Reset();
    EXPECT_TRUE(last.expired());
}

// Two removals from the front leave an empty list whose start may have moved, so the next item
// must still arrive as position 1 with an offset of 0.
TEST_F(AbstractObjectListTest, EmptiedFromTheFrontStartsOverCleanly) {
    add(1);
    add(2);
    list.RemoveObject(1);
    list.RemoveObject(1);
    EXPECT_EQ(list.GetObjectCount(), 0);
    add(7);
    EXPECT_EQ(ids(), (std::vector<int>{7}));
    EXPECT_EQ(list.offset(), 0);
}

// ---------------------------------------------------------------- elements

// The root of a tree: a small white pixel surface with a black pen and a
// red brush, whose drawing context the elements below it find.
class Surface : public UIElementContainer {
public:
    static constexpr int kWidth = 10;
    static constexpr int kHeight = 8;

    // The context gets a plane that points into pixels_, so the vector must keep its size from
    // here on.
    Surface() : pixels_(kWidth * kHeight), context_(plane()) {
        plane().fill(0, 0, kWidth, kHeight, rgbColor(255, 255, 255));
        context_.setPen(PenDesc{0, 1, rgbColor(0, 0, 0)});
        context_.setBrush(BrushDesc{0, rgbColor(255, 0, 0), 8});
    }
    // The search for a context goes up through the parents and ends here, so elements below the
    // surface draw into its pixels.
    DrawContext* getHDC() const override { return &context_; }

    // '#' pen, 'r' brush, '.' untouched; one text row per pixel row.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int y = 0; y < kHeight; ++y) {
            std::string row;
            for (int x = 0; x < kWidth; ++x) {
                const ColorRef c = plane().pixel(x, y);
                row += c == rgbColor(0, 0, 0) ? '#' : c == rgbColor(255, 0, 0) ? 'r' : '.';
            }
            out.push_back(row);
        }
        return out;
    }

private:
    // A view that owns nothing, so it can be made anew for each call. The row length is in bytes:
    // 10 pixels of 4 bytes are 40.
    PixelPlane plane() const {
        return PixelPlane{reinterpret_cast<std::uint8_t*>(pixels_.data()),
                          kWidth * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t)), kWidth,
                          kHeight, 4};
    }

    // Must stay ahead of context_: members are built in the order they are declared, and the
    // context is given a pointer into this memory. Both are mutable because the const getHDC()
    // hands out a context that can draw.
    mutable std::vector<std::uint32_t> pixels_;
    mutable DrawContext context_;
};

const std::vector<std::string> kBlankSurface(Surface::kHeight, std::string(Surface::kWidth, '.'));

// Answers events with a fixed verdict and records what it was asked.
class Probe : public UIElement {
public:
    explicit Probe(bool handles) : handles_(handles) {}
    bool processEvent(UIElement* sender, std::int32_t eventID, std::int32_t param1,
                      std::int32_t param2) override {
        // Recorded before answering, so a probe that refuses the event still shows that it was
        // asked.
        calls.push_back({sender, eventID, param1, param2});
        return handles_;
    }
    struct Call {
        // Kept for comparing addresses only; it does not keep the sender alive.
        UIElement* sender;
        std::int32_t eventID, param1, param2;
    };
    std::vector<Call> calls;

private:
    bool handles_;
};

TEST(UIElement, PlainElementHandlesNothingAndHasNoContext) {
    UIElement e;
    EXPECT_FALSE(e.processEvent(nullptr, 1, 2, 3));
    EXPECT_EQ(e.getHDC(), nullptr);
    EXPECT_EQ(e.getParent(), nullptr);
    e.setObjectID(42);
    EXPECT_EQ(e.getObjectID(), 42);
}

TEST(UIElement, AbsolutePositionAddsEveryParent) {
    auto root = std::make_shared<UIElement>();
    // The corners are given in reverse, so the sum must start from the left and top edges, (100,
    // 200), and not from point 1.
    root->getRect().initFromPointsCoordinates(109, 209, 100, 200);
    auto middle = std::make_shared<UIElement>();
    middle->setRect(UIRectangle(10, 20, 15, 25));
    ASSERT_TRUE(middle->setParent(root));
    UIElement leaf;
    leaf.getRect().setPositionXY(1, 2);
    ASSERT_TRUE(leaf.setParent(middle));
    // 100 + 10 + 1 = 111 across and 200 + 20 + 2 = 222 down.
    EXPECT_EQ(leaf.getAbsolutePosition(), UICoordinate(111, 222));
    EXPECT_EQ(leaf.getParent(), middle);
}

TEST(UIElement, ParentIsNotKeptAliveByItsChild) {
    UIElement child;
    {
        auto parent = std::make_shared<UIElement>();
        parent->getRect().setPositionXY(50, 50);
        // The block ends the last owning pointer, so the child is left without a parent. Its
        // absolute position is then its own, without the parent's 50.
        child.setParent(parent);
    }
    EXPECT_EQ(child.getParent(), nullptr);
    EXPECT_EQ(child.getAbsolutePosition(), UICoordinate(0, 0));
}

// A circle would send the upward walks for position and context round without end. A refused call
// leaves the parent as it was, and null is accepted as having no parent.
TEST(UIElement, RefusesAParentThatWouldMakeACircle) {
    auto a = std::make_shared<UIElement>();
    auto b = std::make_shared<UIElement>();
    ASSERT_TRUE(b->setParent(a));
    EXPECT_FALSE(a->setParent(b));
    EXPECT_FALSE(a->setParent(a));
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_TRUE(a->setParent(nullptr));
}

TEST(UIElementContainer, FirstChildThatHandlesTheEventEndsTheAsking) {
    UIElementContainer container;
    auto first = std::make_shared<Probe>(false);
    auto second = std::make_shared<Probe>(true);
    auto third = std::make_shared<Probe>(true);
    EXPECT_EQ(container.addElement(first), 1);
    EXPECT_EQ(container.addElement(second), 2);
    EXPECT_EQ(container.addElement(third), 3);

    UIElement outsider;
    EXPECT_TRUE(container.processEvent(&outsider, 7, 8, 9));
    ASSERT_EQ(first->calls.size(), 1u);
    ASSERT_EQ(second->calls.size(), 1u);
    EXPECT_TRUE(third->calls.empty());
    // The container passes itself on as the sender, so a child sees who asked it directly and not
    // where the event came from.
    EXPECT_EQ(second->calls[0].sender, &container);
    EXPECT_EQ(second->calls[0].eventID, 7);
    EXPECT_EQ(second->calls[0].param1, 8);
    EXPECT_EQ(second->calls[0].param2, 9);
}

TEST(UIElementContainer, UnhandledWhenNoChildAnswersOrNoneIsLeft) {
    UIElementContainer container;
    auto quiet = std::make_shared<Probe>(false);
    auto handler = std::make_shared<Probe>(true);
    container.addElement(quiet);
    container.addElement(handler);
    // The handler leaves before the first event, so the probe that refuses is the only one asked.
    container.removeElement(2);
    EXPECT_FALSE(container.processEvent(nullptr, 1, 0, 0));
    // Position 0 is no element, so nothing is removed and the count stays at 1.
    container.removeElement(0);
    EXPECT_EQ(container.elements().GetObjectCount(), 1);
    container.clearElements();
    EXPECT_FALSE(container.processEvent(nullptr, 1, 0, 0));
    EXPECT_EQ(quiet->calls.size(), 1u);
    EXPECT_TRUE(handler->calls.empty());
}

TEST(UIElementContainer, ChildRemovedWhileHandlingIsHeldUntilItReturns) {
    auto container = std::make_shared<UIElementContainer>();
    // Empties the container that is calling it, which drops the list's reference to this object in
    // the middle of its own method. The container has to hold another one for the length of the
    // call, or getObjectID() would read a destroyed object.
    class SelfRemover : public UIElement {
    public:
        explicit SelfRemover(UIElementContainer& owner) : owner_(owner) {}
        bool processEvent(UIElement*, std::int32_t, std::int32_t, std::int32_t) override {
            owner_.clearElements();
            objectIdAfterRemoval = getObjectID();  // still alive here
            return false;
        }
        std::int32_t objectIdAfterRemoval = 0;

    private:
        UIElementContainer& owner_;
    };
    std::weak_ptr<UIElement> watched;
    {
        // Owned by this block, so that after it the list holds the last reference and the
        // container gets no help from the test in keeping the remover alive.
        auto remover = std::make_shared<SelfRemover>(*container);
        remover->setObjectID(5);
        watched = remover;
        container->addElement(remover);
        container->addElement(std::make_shared<Probe>(true));
    }
    // The second child would have answered true, but it is gone by the time the first returns. The
    // walk therefore has to notice that the list has shrunk.
    EXPECT_FALSE(container->processEvent(nullptr, 1, 0, 0));
    EXPECT_TRUE(watched.expired());
}

TEST(UIIndicator, DrawsItsRectangleIntoTheContextOfItsParents) {
    auto surface = std::make_shared<Surface>();
    auto panel = std::make_shared<UIElementContainer>();
    ASSERT_TRUE(panel->setParent(surface));
    UIIndicator indicator;
    indicator.setRect(UIRectangle(7, 5, 1, 1));  // corners in either order
    EXPECT_EQ(indicator.getColour1(), UIIndicator::kDarkGrey);
    EXPECT_EQ(indicator.getColour2(), 0x3F3F3Fu);

    indicator.draw();  // no parent, no context: nothing happens
    ASSERT_TRUE(indicator.setParent(panel));
    EXPECT_EQ(indicator.getHDC(), surface->getHDC());
    // The shape takes its black and red from the context's pen and brush, not from the indicator's
    // two colours. The drawing leaves out the right and bottom edges, so corners (1, 1) and (7, 5)
    // paint columns 1 to 6 and rows 1 to 4.
    indicator.draw();
    const std::vector<std::string> expected = {
        "..........",  //
        ".######...",  //
        ".#rrrr#...",  //
        ".#rrrr#...",  //
        ".######...",  //
        "..........",  //
        "..........",  //
        "..........",
    };
    EXPECT_EQ(surface->rows(), expected);
}

TEST(UIElementContainer, DrawingDoesNotVisitTheChildren) {
    auto surface = std::make_shared<Surface>();
    auto indicator = std::make_shared<UIIndicator>();
    indicator->setRect(UIRectangle(0, 0, 5, 5));
    // With a parent set the indicator could reach the context, so a blank surface really means
    // that it was not asked to draw.
    indicator->setParent(surface);
    surface->addElement(indicator);
    surface->draw();
    surface->refresh();
    surface->tick();
    EXPECT_EQ(surface->rows(), kBlankSurface);
}

// ---------------------------------------------------------------- filter record

TEST(OstrelSearchFilter, KeepsNameAndDefinition) {
    OstrelSearchFilter filter;
    EXPECT_EQ(filter.getName(), "");
    // init sets both texts at once, and the setters replace them one by one. The definition comes
    // back as it was given, star included.
    filter.init("Refunds", "RETURN*");
    EXPECT_EQ(filter.getName(), "Refunds");
    EXPECT_EQ(filter.getDefinition(), "RETURN*");
    filter.setName("Voids");
    filter.setDefinition("VOID");
    EXPECT_EQ(filter.getName(), "Voids");
    EXPECT_EQ(filter.getDefinition(), "VOID");
}

}  // namespace
}  // namespace ostrel
