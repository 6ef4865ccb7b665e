#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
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

TEST(UtilsDisplay, ApplyToAllChildrenIsPostOrder) {
    Tree t;
    std::vector<std::string> seen;
    Utils::applyToAllChildren(*t.a, [&](const DisplayObjectPtr& o) { seen.push_back(o->name()); });
    EXPECT_EQ(seen, (std::vector<std::string>{"C", "B", "D", "E"}));
}

TEST(UtilsDisplay, RemoveAllChildrenEmptiesBottomUp) {
    Tree t;
    auto map = std::make_shared<Tilemap>(10, 10);
    map->addTile(std::make_shared<Tile>(1));
    map->addTile(std::make_shared<Tile>(2));
    t.b->addChild(map);
    Utils::removeAllChildren(*t.a);
    EXPECT_EQ(t.a->numChildren(), 0);
    EXPECT_EQ(t.b->numChildren(), 0);
    EXPECT_EQ(map->numTiles(), 0);
    for (DisplayObject* o : {static_cast<DisplayObject*>(t.b.get()), t.c.get(), t.d.get(), static_cast<DisplayObject*>(map.get())})
        EXPECT_EQ(o->parent(), nullptr);
}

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
