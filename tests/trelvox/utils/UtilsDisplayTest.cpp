/*
 * Checks the display-tree helpers of Utils (walking, emptying, switching off the mouse, measuring
 * an anchor) and the static sprite and stage that Utils holds. The tree tests each build a fresh
 * Tree, pass its root A to one helper by reference, and then look at the nodes through the shared
 * pointers the Tree still owns. The state test works on statics shared by the whole process, so it
 * resets them before it reads them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"
#include "trelvox/utils/Utils.h"

using namespace platform::display;
using trelvox::utils::Utils;

namespace {

// A holding B (holding leaf C) and leaf D.
struct Tree {
    std::shared_ptr<DisplayObjectContainer> a = std::make_shared<DisplayObjectContainer>();
    std::shared_ptr<DisplayObjectContainer> b = std::make_shared<DisplayObjectContainer>();
    std::shared_ptr<DisplayObject> c = std::make_shared<DisplayObject>();
    std::shared_ptr<DisplayObject> d = std::make_shared<DisplayObject>();
    std::shared_ptr<DisplayObjectContainer> empty = std::make_shared<DisplayObjectContainer>();
    Tree() {
        a->setName("A");
        b->setName("B");
        c->setName("C");
        d->setName("D");
        empty->setName("E");
        b->addChild(c);
        a->addChild(b);
        a->addChild(d);
        a->addChild(empty);
    }
};

}  // namespace

// The walk reports a child before the container that holds it, so C comes before B. The root is
// not reported: A is missing from the expected names.
TEST(UtilsDisplay, ApplyToAllChildrenIsPostOrder) {
    Tree t;
    std::vector<std::string> seen;
    Utils::applyToAllChildren(*t.a, [&](const DisplayObjectPtr& o) { seen.push_back(o->name()); });
    EXPECT_EQ(seen, (std::vector<std::string>{"C", "B", "D", "E"}));
}

TEST(UtilsDisplay, RemoveAllChildrenEmptiesBottomUp) {
    Tree t;
    auto map = std::make_shared<Tilemap>(10, 10);
    // Tiles are not display children, so the map is counted with numTiles() below; the helper has
    // to empty it as well as the plain containers.
    map->addTile(std::make_shared<Tile>(1));
    map->addTile(std::make_shared<Tile>(2));
    t.b->addChild(map);
    Utils::removeAllChildren(*t.a);
    EXPECT_EQ(t.a->numChildren(), 0);
    EXPECT_EQ(t.b->numChildren(), 0);
    EXPECT_EQ(map->numTiles(), 0);
    // The nodes outlive their removal because the Tree and map still own them, so parent() can be
    // read here. The casts give the list one element type.
    for (DisplayObject* o :
         {static_cast<DisplayObject*>(t.b.get()), t.c.get(), t.d.get(), static_cast<DisplayObject*>(map.get())})
        EXPECT_EQ(o->parent(), nullptr);
}

// Only containers that have children lose their mouse flags. Leaf C and the childless container E
// keep theirs switched on.
TEST(UtilsDisplay, DemouseLeavesLeavesAndEmptyContainers) {
    Tree t;
    Utils::demouse(*t.a);
    EXPECT_FALSE(t.a->mouseEnabled());
    EXPECT_FALSE(t.a->mouseChildren());
    EXPECT_FALSE(t.b->mouseEnabled());
    EXPECT_FALSE(t.b->mouseChildren());
    EXPECT_TRUE(t.c->mouseEnabled());
    EXPECT_TRUE(t.empty->mouseEnabled());
    EXPECT_TRUE(t.empty->mouseChildren());
}

// The anchor is measured in the object's own space: its own position, scale
// and rotation do not move it, while a child's placement does.
TEST(UtilsDisplay, AnchorPointIsTheNegatedTopLeftOfTheOwnExtent) {
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginFill(0xFF0000);
    // The rectangle spans x -5 to 5 and y -3 to 3, so its top left is (-5, -3) and the anchor (5,
    // 3).
    shape->graphics().drawRect(-5, -3, 10, 6);
    shape->setX(100);
    shape->setScaleX(2);
    shape->setRotation(30);

    auto bitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(4, 4));

    auto sprite = std::make_shared<Sprite>();
    auto child = std::make_shared<Shape>();
    child->graphics().beginFill(0x00FF00);
    child->graphics().drawRect(0, 0, 4, 4);
    // The child's x range of 0 to 4 moves to -8 to -4. With the y range of 2 to 6 the top left is
    // (-8, 2), which gives the anchor (8, -2).
    child->setX(-8);
    child->setY(6);
    child->setScaleY(-1);  // flipped upwards: its extent is y -> 2 .. 6
    sprite->addChild(child);
    auto nothing = std::make_shared<DisplayObject>();

    struct Case {
        const char* name;
        const DisplayObject* object;
        double x, y;
    } cases[] = {
        {"shape drawn around its origin", shape.get(), 5, 3},
        {"bitmap drawn from its origin", bitmap.get(), 0, 0},
        {"sprite with a placed child", sprite.get(), 8, -2},
        {"object that draws nothing", nothing.get(), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::geom::Point p = Utils::getAnchorPoint(*c.object);
        // This comparison takes -0 as equal to 0, so the sign bit needs its own check below.
        EXPECT_DOUBLE_EQ(p.x, c.x);
        EXPECT_DOUBLE_EQ(p.y, c.y);
        // (0, 0), not (-0, -0)
        if (c.x == 0) {
            EXPECT_FALSE(std::signbit(p.x));
        }
        if (c.y == 0) {
            EXPECT_FALSE(std::signbit(p.y));
        }
    }
}

TEST(UtilsState, ResetRenewsTheSpriteAndForgetsTheStage) {
    Utils::resetStatics();
    ASSERT_NE(Utils::sprite, nullptr);
    EXPECT_EQ(Utils::sprite->numChildren(), 0);
    EXPECT_EQ(Utils::stage, nullptr);
    Stage stage(320, 240);
    Utils::stage = &stage;
    // A second owner keeps the old sprite alive through the reset, so the test can show that its
    // child stays with it.
    auto held = Utils::sprite;
    held->addChild(std::make_shared<DisplayObject>());
    Utils::resetStatics();
    EXPECT_EQ(Utils::stage, nullptr);
    ASSERT_NE(Utils::sprite, nullptr);
    EXPECT_NE(Utils::sprite, held);  // a user keeps the old one
    EXPECT_EQ(Utils::sprite->numChildren(), 0);
    EXPECT_EQ(held->numChildren(), 1);
}
