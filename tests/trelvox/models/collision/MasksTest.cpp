// The simple mode's masks: every kind against every kind, the mask list's
// members and group rule, the tile grid's cells, the projection records.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "support/Thrown.h"
#include "trelvox/models/collision/MaskOverlap.h"
#include "trelvox/models/collision/Masks.h"

namespace trelvox::testing {
namespace {

namespace mc = models::collision;
using mc::Mask;
using platform::geom::Point;
using platform::geom::Rectangle;

// An actor as a mask sees it: a collision box and a group.
struct Parent : mc::MaskParent {
    // Place (colX, colY), size and origin, in that order. The size matters to the plain Mask,
    // which has no shape of its own; the other kinds bring theirs.
    Box box{0, 0, 32, 32, 0, 0};
    int32_t group = 0;
    Box maskBox() const override { return box; }
    int32_t maskGroupID() const override { return group; }
};

// Groups 0 and 1 collide with each other and themselves; 2 with nothing.
struct Rules : ::testing::Test {
    std::vector<std::vector<bool>> map{{true, true, false}, {true, true, false}, {false, false, false}};
    std::map<int32_t, std::vector<int32_t>> with{{0, {0, 1}}, {1, {0, 1}}};
    void SetUp() override {
        // The rules are raw pointers to this fixture's members, so TearDown has to clear them
        // before the fixture, made anew for each test, is destroyed.
        mc::CollisionRules::collisionMap = &map;
        mc::CollisionRules::groupsCollidesWith = &with;
    }
    void TearDown() override {
        mc::CollisionRules::collisionMap = nullptr;
        mc::CollisionRules::groupsCollidesWith = nullptr;
    }
};

platform::display::BitmapDataPtr image(int w, int h, uint32_t argb) {
    return std::make_shared<platform::display::BitmapData>(w, h, true, argb);
}

// Each kind filling the 32 x 32 square at its parent's corner (the circle
// inside it).
std::map<std::string, std::function<std::shared_ptr<Mask>()>> kinds() {
    // Factories rather than masks, since assignTo ties a mask to one parent and a kind tested
    // against itself needs two objects.
    return {
        {"Mask", [] { return std::make_shared<Mask>(); }},
        {"Hitbox", [] { return std::make_shared<mc::Hitbox>(32, 32); }},
        {"Circle", [] { return std::make_shared<mc::Circle>(16.0); }},
        {"Polygon",
         [] {
             return std::make_shared<mc::Polygon>(std::vector<Point>{{0, 0}, {32, 0}, {32, 32}, {0, 32}});
         }},
        {"Grid",
         [] {
             // Two cells wide with the left one solid, so the solid part is the same 32 x 32
             // square the other kinds fill.
             auto g = std::make_shared<mc::Grid>(64, 32, 32, 32);
             g->groupID = 0;
             g->setTile(0, 0);
             return g;
         }},
        {"Pixelmask", [] { return std::make_shared<mc::Pixelmask>(image(32, 32, 0xFF000000)); }},
        {"Masklist",
         [] {
             return std::make_shared<mc::Masklist>(
                 std::vector<std::shared_ptr<Mask>>{std::make_shared<mc::Hitbox>(32, 32)});
         }},
    };
}

using MaskPairs = Rules;

TEST_F(MaskPairs, EveryKindAgainstEveryKindOverlapsOnlyWhereBothAreSolid) {
    struct Place {
        const char* name;
        double dx, dy;
        bool overlap;       // for shapes with corners
        // In the diagonal case the square's nearest corner lies 12 off the circle's centre on both
        // axes, about 16.97 away and so beyond the radius of 16; two circles are about 39.6 apart
        // against radii of 32 together.
        bool roundOverlap;  // when a circle takes part
    };
    const Place places[] = {
        {"halfway", 16, 0, true, true},
        {"apart", 40, 0, false, false},
        {"edges touch", 32, 0, false, false},
        {"corners touch", 32, 32, false, false},
        // the corner square of the other lies off the circle's round edge
        {"diagonal corner", 28, 28, true, false},
    };
    for (const auto& [nameA, makeA] : kinds())
        for (const auto& [nameB, makeB] : kinds())
            for (const Place& place : places) {
                Parent pa, pb;
                pb.box.colX = place.dx;
                pb.box.colY = place.dy;
                auto a = makeA(), b = makeB();
                a->assignTo(&pa);
                b->assignTo(&pb);
                const bool grids = nameA == "Grid" && nameB == "Grid";
                const bool round = nameA == "Circle" || nameB == "Circle";
                // Two grids never overlap, even where their solid cells lie on each other; a
                // circle on either side switches to the round column.
                const bool want = !grids && (round ? place.roundOverlap : place.overlap);
                SCOPED_TRACE(nameA + " against " + nameB + ", " + place.name);
                EXPECT_EQ(a->collide(*b), want);
                EXPECT_EQ(b->collide(*a), want);
            }
}

TEST_F(MaskPairs, AHitLeavesTheObstaclesBoundsInTheOtherMask) {
    // What the move reads to put an actor against what it hit.
    Parent pa, pb;
    pb.box.colX = 10;
    mc::Hitbox mover(10, 10, 4, 2);
    mc::Hitbox wall(8, 40, 2, 0);
    mover.assignTo(&pa);
    wall.assignTo(&pb);
    ASSERT_TRUE(mover.collide(wall));
    EXPECT_EQ(wall.lastBounds, (Rectangle{12, 0, 8, 40}));
    EXPECT_EQ(mover.lastBounds, (Rectangle{4, 2, 10, 10}));
    // A single mask records itself as the one checked; a list records the member that hit instead.
    EXPECT_EQ(mover.lastCheckedMask, &mover);

    // A grid reports the cell it was hit in, in scene pixels, and its group.
    Parent pg;
    pg.box.colX = 100;
    mc::Grid grid(160, 64, 16, 16);
    grid.setTile(3, 2);
    grid.assignTo(&pg);
    // Puts the mover at 154 to 164 by 32 to 42. Cell (3, 2) starts at 100 + 3 * 16 = 148 and 2 *
    // 16 = 32, so the mover lies inside it.
    pa.box.colX = 100 + 50;
    pa.box.colY = 30;
    ASSERT_TRUE(mover.collide(grid));
    EXPECT_EQ(grid.lastBounds, (Rectangle{148, 32, 16, 16}));
    EXPECT_EQ(mover.lastColID, 1);
    // A failed test writes nothing.
    pa.box.colX = 0;
    // lastBounds still holds the earlier hit, so it tells something about a test only when that
    // test returned true.
    EXPECT_FALSE(mover.collide(grid));
    EXPECT_EQ(grid.lastBounds, (Rectangle{148, 32, 16, 16}));
}

TEST_F(MaskPairs, ExactShapesOverlapOnlyWhereTheirOutlinesDo) {
    Parent pa, pb;
    // A right triangle's empty half against a box in its bounding box.
    mc::Polygon triangle({{0, 0}, {32, 0}, {0, 32}});
    mc::Hitbox box(8, 8);
    triangle.assignTo(&pa);
    box.assignTo(&pb);
    // The slanted side runs along x + y = 32. The box's nearest corner sums to 44 here and misses
    // it; at (10, 10) below it sums to 20 and is inside.
    pb.box.colX = 22;
    pb.box.colY = 22;
    EXPECT_FALSE(triangle.collide(box));
    pb.box.colX = 10;
    pb.box.colY = 10;
    EXPECT_TRUE(triangle.collide(box));

    // Circles by their centres' distance.
    mc::Circle c1(10), c2(10);
    c1.assignTo(&pa);
    c2.assignTo(&pb);
    // The radii add up to 20: centres 19.9 apart overlap, centres exactly 20 apart touch and don't
    // count.
    pb.box = {19.9, 0, 32, 32, 0, 0};
    EXPECT_TRUE(c1.collide(c2));
    pb.box.colX = 20;
    EXPECT_FALSE(c1.collide(c2));

    // Only the pixels at or above the threshold count.
    auto data = image(4, 4, 0x00000000);
    // Alpha 0x80 on one pixel, the rest clear; the threshold of 0x81 set below is one above it and
    // takes the pixel out.
    data->setPixel32(3, 3, 0x80FFFFFF);
    mc::Pixelmask pixels(data);
    pixels.assignTo(&pa);
    mc::Hitbox probe(1, 1);
    probe.assignTo(&pb);
    pb.box = {2, 2, 32, 32, 0, 0};
    EXPECT_FALSE(pixels.collide(probe));
    pb.box = {3, 3, 32, 32, 0, 0};
    EXPECT_TRUE(pixels.collide(probe));
    EXPECT_EQ(pixels.lastBounds, (Rectangle{3, 3, 1, 1}));
    pixels.threshold = 0x81;
    EXPECT_FALSE(pixels.collide(probe));
}

TEST_F(MaskPairs, AMaskWithoutParentCannotTestAndUnknownPairsAreFalse) {
    mc::Hitbox loose(4, 4);
    Parent p;
    mc::Hitbox other(4, 4);
    other.assignTo(&p);
    EXPECT_EQ(thrownText([&] { loose.collide(other); }), "Mask must be attached to a parent Entity");
    // The other side's parent is not asked for: a loose argument never overlaps.
    EXPECT_FALSE(other.collide(loose));
}

using MasklistTest = Rules;

TEST_F(MasklistTest, MembersTakeTheActorsGroupAndDecideTheGroupsItCollidesWith) {
    Parent p;
    p.group = 1;
    // Joining the list replaces MASK_INHERIT_ID with the parent's group, here 1, whose row {0, 1}
    // then fills collideTypes.
    auto inherit = std::make_shared<mc::Hitbox>(4, 4, 0, 0, false, mc::MASK_INHERIT_ID);
    mc::Masklist list({inherit}, &p);
    EXPECT_EQ(inherit->groupID, 1);
    EXPECT_EQ(list.collideTypes, (std::vector<int32_t>{0, 1}));
    EXPECT_FALSE(list.solid) << "no member is solid yet";
    // One solid member makes the list solid. Its group 0 has the same row as group 1, so
    // collideTypes doesn't grow.
    list.add(std::make_shared<mc::Hitbox>(4, 4, 10, 10, true, 0));
    EXPECT_TRUE(list.solid);
    EXPECT_EQ(list.collideTypes, (std::vector<int32_t>{0, 1})) << "no group twice";
    EXPECT_EQ(thrownText([&] { list.add(std::make_shared<Mask>()); }), "Invalid Cast");
}

TEST_F(MasklistTest, TheGroupRuleDecidesWhichMembersMeetTheOtherMask) {
    Parent pa, pb;
    auto member = std::make_shared<mc::Hitbox>(32, 32, 0, 0, true, 0);
    mc::Masklist list({member}, &pa);
    // Same size and place as the member, so the shapes overlap in all the cases and the group rule
    // alone decides.
    mc::Hitbox other(32, 32);
    other.assignTo(&pb);
    struct Case {
        int32_t memberGroup, otherGroup;
        bool hit;
    } cases[] = {
        {0, 1, true},
        {0, 2, false},
        {2, 0, false},
        {0, -1, false},
        {0, mc::MASK_INHERIT_ID, false},
        {2, mc::MASK_REGION_ID, true},  // regions skip the rule
        {7, 0, false},                  // a group without a row meets nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.memberGroup) + " against " + std::to_string(c.otherGroup));
        member->groupID = c.memberGroup;
        other.groupID = c.otherGroup;
        EXPECT_EQ(list.collide(other), c.hit);
        if (c.hit) {
            EXPECT_EQ(list.lastCheckedMask, member.get());
            EXPECT_EQ(list.lastColID, c.otherGroup);
            EXPECT_EQ(list.lastBounds, member->lastBounds);
        }
    }
    // Two lists meet without the rule; the other list records its member.
    auto theirs = std::make_shared<mc::Hitbox>(8, 8, 0, 0, true, 2);
    mc::Masklist other2({theirs}, &pb);
    // The map would refuse group 2 against group 2; a list against a list hits all the same.
    member->groupID = 2;
    EXPECT_TRUE(list.collideMasklist(other2));
    EXPECT_EQ(other2.lastCheckedMask, theirs.get());
    EXPECT_EQ(other2.lastColID, 2);
    mc::Masklist empty({}, &pa);
    EXPECT_FALSE(empty.collideMasklist(other2));
}

TEST_F(MasklistTest, RemovalsKeepOrReverseTheMembersAndTheUnionBoxFollows) {
    Parent p;
    auto a = std::make_shared<mc::Hitbox>(10, 10, 0, 0);
    auto b = std::make_shared<mc::Hitbox>(10, 10, 20, 5);
    auto c = std::make_shared<mc::Hitbox>(10, 10, 40, 0);
    auto names = [&](const mc::Masklist& l) {
        std::string s;
        for (auto& m : l.masks()) s += m == a ? "a" : m == b ? "b" : "c";
        return s;
    };
    // remove keeps the order, while removeAt leaves the list reversed, even when it removes
    // nothing. The index wraps by the count: 4 % 3 = 1 drops b and leaves "ca"; -1 stays -1,
    // matches no member and leaves "cba".
    struct Case {
        std::function<void(mc::Masklist&)> op;
        std::string left;
    } cases[] = {
        {[&](mc::Masklist& l) { l.remove(b); }, "ac"},
        {[&](mc::Masklist& l) { l.removeAt(0); }, "cb"},
        {[&](mc::Masklist& l) { l.removeAt(4); }, "ca"},
        {[&](mc::Masklist& l) { l.removeAt(-1); }, "cba"},
        {[&](mc::Masklist& l) { l.remove(std::make_shared<mc::Hitbox>()); }, "abc"},
    };
    for (auto& cs : cases) {
        mc::Masklist list({a, b, c}, &p);
        cs.op(list);
        EXPECT_EQ(names(list), cs.left);
    }
    mc::Masklist list({a, b, c}, &p);
    EXPECT_EQ(list.getMask(5), c);
    EXPECT_EQ(list.getMask(-1), nullptr);
    list.remove(c);
    EXPECT_EQ(c->list, nullptr);
    EXPECT_EQ(list.get_count(), 2);
    // The box spans a (0 to 10 by 0 to 10) and b (20 to 30 by 5 to 15); c's reach to x 50 is gone.
    EXPECT_EQ((std::vector<int32_t>{list._x, list._y, list._width, list._height}),
              (std::vector<int32_t>{0, 0, 30, 15}));
    // A member that moves moves the union box; the same value changes nothing.
    b->set_x(50);
    EXPECT_EQ(list._width, 60);
    list.removeAll();
    // With no members the box is inside out: it starts at 100000 and ends at 0. Check the count
    // before using it.
    EXPECT_EQ((std::vector<int32_t>{list._x, list._y, list._width, list._height}),
              (std::vector<int32_t>{100000, 100000, -100000, -100000}));
    // The index is taken modulo the count, so an empty list has no valid index, not even 0.
    EXPECT_EQ(thrownText([&] { list.removeAt(0); }), "Mod by 0 Error.");
    EXPECT_EQ(thrownText([&] { list.getMask(); }), "Mod by 0 Error.");
}

TEST(HitboxTest, ACloneKeepsTheBoxButNoParentOrLastHit) {
    Parent p;
    mc::Hitbox h(5, 6, 7, 8, false, mc::MASK_INHERIT_ID);
    h.assignTo(&p);
    h.lastColID = 4;
    auto copy = h.clone();
    // The copy still carries MASK_INHERIT_ID, so a list it joins can give it the group of that
    // list's parent. Its lastColID is back at -1, not the 4 set above.
    EXPECT_EQ((std::vector<int32_t>{copy->_width, copy->_height, copy->_x, copy->_y, copy->groupID, copy->lastColID}),
              (std::vector<int32_t>{5, 6, 7, 8, mc::MASK_INHERIT_ID, -1}));
    EXPECT_FALSE(copy->solid);
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_EQ(thrownText([] { mc::Polygon({{0, 0}, {1, 1}}); }), "A polygon mask needs three points or more.");
    EXPECT_EQ(thrownText([] { mc::Pixelmask(nullptr); }), "Invalid Pixelmask source image.");
}

TEST(GridTest, CellsAreSetReadAndClearedByIndexOrPosition) {
    mc::Grid g(100, 50, 32, 32);
    // Part cells are dropped: 100 / 32 gives 3 columns and 50 / 32 one row, yet the width stays
    // 100.
    EXPECT_EQ(g.columns, 3);
    EXPECT_EQ(g.rows, 1);
    EXPECT_EQ(g._width, 100);
    EXPECT_EQ(g.groupID, 1);
    EXPECT_EQ(thrownText([] { mc::Grid(0, 10, 32, 32); }), "Illegal Grid, sizes cannot be 0.");
    // Indices off either end of the 3 x 1 grid are ignored when set.
    for (auto [c, r] : std::vector<std::pair<int, int>>{{-1, 0}, {3, 0}, {0, 1}}) g.setTile(c, r);
    EXPECT_EQ(g.solidCount(), 0);
    EXPECT_FALSE(g.getTile(3, 0));
    g.setTile(2, 0);
    EXPECT_TRUE(g.getTile(2, 0));
    g.clearTile(2, 0);
    EXPECT_FALSE(g.getTile(2, 0));

    mc::Grid big(96, 64, 32, 32);
    big.setRect(0, 0, 2, 2);
    EXPECT_EQ(big.solidCount(), 4);
    big.setRect(0, 0, 0, 5);
    // The last argument clears instead of setting; the part of the rectangle beyond the 3 x 2
    // cells has no effect.
    big.setRect(-100, -100, 1000000, 1000000, false);
    EXPECT_EQ(big.solidCount(), 0);
    big.usePositions = true;
    // Read as pixels: 70 / 32 gives column 2 and 40 / 32 gives row 1.
    big.setTile(70, 40);
    EXPECT_TRUE(big.solidAt(2, 1));
    EXPECT_TRUE(big.getTile(70, 40));
    EXPECT_TRUE(big.checkTile(2, 1));
    EXPECT_FALSE(big.checkTile(70, 40)) << "always tile indices";

    Point out;
    mc::Grid::squareProjection({3, 1}, out);
    EXPECT_EQ(out, (Point{1, 3}));
    mc::Grid::squareProjection({1, 3}, out);
    EXPECT_EQ(out, (Point{1, 3}));
}

TEST(GridTest, ATestVisitsTheCellsUnderTheBoxAndNoCellItOnlyTouches) {
    Parent pg, pa;
    mc::Grid g(128, 64, 32, 32);
    g.assignTo(&pg);
    mc::Hitbox box(32, 32);
    box.assignTo(&pa);
    struct Case {
        // The 32-wide box at x 64 ends at 96, where column 3 begins: no hit. At 65 it ends at 97
        // and reaches in. At 96.5 it hangs over the grid's right edge at 128 and still hits column
        // 3.
        double x, y;
        int solidC, solidR;
        bool hit;
    } cases[] = {
        {64, 32, 2, 1, true},  {64, 32, 3, 1, false}, {65, 32, 3, 1, true},
        {-32, 0, 0, 0, false},  // ends where column 0 begins
        {-31, 0, 0, 0, true},  {-40, 0, 0, 0, false}, {96.5, 32.5, 3, 1, true},
    };
    for (const Case& c : cases) {
        g.clearRect(0, 0, 4, 2);
        g.setTile(c.solidC, c.solidR);
        pa.box.colX = c.x;
        pa.box.colY = c.y;
        EXPECT_EQ(box.collide(g), c.hit) << c.x << "," << c.y;
    }
}

TEST(CollisionInfoTest, TheFreeListHandsRecordsBackLastFirstAsTheyWere) {
    mc::CollisionInfo::resetStatics();
    auto fresh = mc::CollisionInfo::getCollisionInfo();
    EXPECT_EQ(fresh->max, 0);
    EXPECT_TRUE(fresh->solidCollision);
    auto a = std::make_shared<mc::CollisionInfo>(), b = std::make_shared<mc::CollisionInfo>();
    a->max = 5;
    a->solidCollision = false;
    mc::CollisionInfo::recycle(a);
    mc::CollisionInfo::recycle(b);
    // b goes in twice and comes out twice, ahead of a: the list doesn't look for duplicates.
    mc::CollisionInfo::recycle(b);
    EXPECT_EQ(mc::CollisionInfo::getCollisionInfo(), b);
    EXPECT_EQ(mc::CollisionInfo::getCollisionInfo(), b);
    auto again = mc::CollisionInfo::getCollisionInfo();
    EXPECT_EQ(again, a);
    // Records come back with their old values, so whoever takes one has to call reset before
    // relying on the defaults.
    EXPECT_EQ(again->max, 5);
    again->reset();
    EXPECT_EQ(again->max, 0);
    EXPECT_TRUE(again->solidCollision);
    mc::CollisionInfo::recycle(a);
    mc::CollisionInfo::resetStatics();
    // a is still held, so a new record can't share its address and the comparison shows that the
    // list was dropped.
    EXPECT_NE(mc::CollisionInfo::getCollisionInfo(), a);
}

TEST(MaskProjectionTest, TheParentsBoxIsProjectedAboutItsOrigin) {
    Parent p;
    p.box = {0, 0, 40, 20, 5, -5};
    Mask m;
    m.assignTo(&p);
    mc::CollisionInfo range;
    m.projectMask({1, 0}, range);
    // The origin is taken off first: x runs from 0 - 5 to 40 - 5.
    EXPECT_EQ(range.min, -5);
    EXPECT_EQ(range.max, 35);
    // The axis isn't brought to unit length: y runs from 5 to 25, and the factor 2 makes it 10 to
    // 50.
    m.projectMask({0, 2}, range);
    EXPECT_EQ(range.min, 10);
    EXPECT_EQ(range.max, 50);
}

}  // namespace
}  // namespace trelvox::testing
