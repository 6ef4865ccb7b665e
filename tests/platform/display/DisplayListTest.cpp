/*
 * Exercises the display list and the pieces around it through their public calls: tree editing,
 * coordinates and bounds, event dispatch, stage notices, and the small value types. Most checks
 * build a small tree, change it, and compare one observable result, often a string of names or a
 * log that listeners append to, so that order is tested as well as content. Children are shared
 * pointers while the parent link is a plain pointer, so many cases check that the two sides still
 * agree after a move, a removal or a destruction. Tables of cases build fresh objects per row
 * unless state carried over is part of the check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BlendMode.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"

using namespace platform::display;
namespace geom = platform::geom;
using platform::geom::Matrix;

namespace {

// Gives a sprite a short name so that a whole child list can be compared as one string through
// order().
std::shared_ptr<Sprite> named(const std::string& n) {
    auto s = std::make_shared<Sprite>();
    s->setName(n);
    return s;
}

// Joins the children's names from index 0 upwards, so the leftmost letter is the child at the back
// and the rightmost the one at the front. An empty container gives an empty string.
std::string order(const DisplayObjectContainer& c) {
    std::string out;
    for (const auto& ch : c.children()) out += ch->name();
    return out;
}

// A container holding children named "a", "b", "c", "d" in that order.
struct Abcd {
    // Declared before the pointers, so it is destroyed after them. The children therefore lose
    // these references first and are finally let go by the container.
    Sprite root;
    std::shared_ptr<Sprite> a = named("a"), b = named("b"), c = named("c"), d = named("d");
    Abcd() {
        for (auto& s : {a, b, c, d}) root.addChild(s);
    }
};
// The test framework constructs a new fixture object for each test, so every AbcdTest begins with
// the list "abcd", whatever another test did to its own copy.
struct AbcdTest : ::testing::Test, Abcd {};

TEST_F(AbcdTest, IndexOperations) {
    struct Case {
        const char* name;
        // A plain function pointer accepts just lambdas without captures, so an operation has to
        // reach the tree through its parameter and cannot touch the fixture's own members by
        // mistake.
        void (*op)(Abcd&);
        const char* expected;
    };
    // Indexes for a child that is already in the list are counted after it has been taken out:
    // moving d to 1 turns "abcd" into "abc" and then "adbc", and moving a to 2 goes through "bcd"
    // to "bcad". The range given to removeChildren includes both ends, so 1 to 2 drops b and c.
    const Case cases[] = {
        {"addChild of a child moves it to the front", [](Abcd& f) { f.root.addChild(f.a); }, "bcda"},
        {"addChildAt 0 puts it at the back", [](Abcd& f) { f.root.addChildAt(named("x"), 0); }, "xabcd"},
        {"addChildAt count appends", [](Abcd& f) { f.root.addChildAt(named("x"), 4); }, "abcdx"},
        {"addChildAt of own child moves it", [](Abcd& f) { f.root.addChildAt(f.d, 1); }, "adbc"},
        {"removeChildAt", [](Abcd& f) { f.root.removeChildAt(1); }, "acd"},
        {"removeChild", [](Abcd& f) { f.root.removeChild(f.c); }, "abd"},
        {"removeChild of a stranger does nothing", [](Abcd& f) { EXPECT_EQ(f.root.removeChild(named("x")), nullptr); },
         "abcd"},
        {"setChildIndex forward", [](Abcd& f) { f.root.setChildIndex(f.a, 2); }, "bcad"},
        {"setChildIndex back", [](Abcd& f) { f.root.setChildIndex(f.d, 0); }, "dabc"},
        {"swapChildren", [](Abcd& f) { f.root.swapChildren(f.a, f.d); }, "dbca"},
        {"swapChildrenAt", [](Abcd& f) { f.root.swapChildrenAt(1, 2); }, "acbd"},
        {"removeChildren range", [](Abcd& f) { f.root.removeChildren(1, 2); }, "ad"},
        {"sortChildren, equals kept in order",
         [](Abcd& f) {
             // c first, then a, b and d, which compare equal.
             f.root.sortChildren(
                 [](const DisplayObject& x, const DisplayObject& y) { return x.name() == "c" && y.name() != "c"; });
         },
         "cabd"},
        {"removeChildren all", [](Abcd& f) { f.root.removeChildren(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This f is separate from the fixture's inherited tree, so one row's edits cannot leak
        // into the next.
        Abcd f;
        c.op(f);
        EXPECT_EQ(order(f.root), c.expected);
        // The name string alone would not show a stale back link, so the parent of each child
        // still held is checked too.
        for (const auto& ch : f.root.children()) EXPECT_EQ(ch->parent(), &f.root);
    }
}

TEST_F(AbcdTest, BadIndexesThrowAndChangeNothing) {
    // For a newcomer the legal positions run from 0 to the child count, so 4 would append and 5 is
    // the first one refused.
    EXPECT_THROW(root.addChildAt(named("x"), 5), std::out_of_range);
    EXPECT_THROW(root.addChildAt(named("x"), -1), std::out_of_range);
    EXPECT_THROW(root.addChildAt(a, 4), std::out_of_range);  // a move has one place fewer
    EXPECT_THROW(root.removeChildAt(4), std::out_of_range);
    EXPECT_THROW(root.setChildIndex(a, 4), std::out_of_range);
    // A child that does not belong here is a different kind of error from a bad position:
    // strangers raise invalid_argument, positions raise out_of_range.
    EXPECT_THROW(root.setChildIndex(named("x"), 0), std::invalid_argument);
    EXPECT_THROW(root.swapChildren(a, named("x")), std::invalid_argument);
    EXPECT_THROW(root.swapChildrenAt(0, 4), std::out_of_range);
    // Checked once after all the failed calls. Any of them that removed or inserted something
    // before throwing would show up here, so validation has to come before the first change.
    EXPECT_EQ(order(root), "abcd");
}

TEST_F(AbcdTest, Queries) {
    EXPECT_EQ(root.numChildren(), 4);
    EXPECT_EQ(root.getChildAt(2), c);
    // Lookups report a miss with null or -1 instead of throwing, unlike the editing calls, so
    // callers must test the result.
    EXPECT_EQ(root.getChildAt(4), nullptr);
    EXPECT_EQ(root.getChildAt(-1), nullptr);
    EXPECT_EQ(root.getChildIndex(d), 3);
    EXPECT_EQ(root.getChildIndex(named("x")), -1);
    EXPECT_EQ(root.getChildByName("b"), b);
    EXPECT_EQ(root.getChildByName("zz"), nullptr);
}

TEST(DisplayList, ParentFollowsMovesBetweenContainers) {
    auto p1 = std::make_shared<Sprite>(), p2 = std::make_shared<Sprite>();
    auto kid = std::make_shared<Shape>();
    p1->addChild(kid);
    EXPECT_EQ(kid->parent(), p1.get());
    // No explicit removal from p1 is needed: adding to a second container detaches the child from
    // the first, which is why p1 counts 0 afterwards.
    p2->addChild(kid);
    EXPECT_EQ(kid->parent(), p2.get());
    EXPECT_EQ(p1->numChildren(), 0);
    p2->removeChild(kid);
    EXPECT_EQ(kid->parent(), nullptr);
}

TEST(DisplayList, DestroyedParentLeavesChildrenOrphaned) {
    auto kid = std::make_shared<Shape>();
    {
        // The parent lives in an inner scope and dies first, while kid is kept alive by the
        // pointer outside. Since the back link does not own the parent, the container has to reset
        // it on destruction or kid would be left with a dangling pointer.
        Sprite p;
        p.addChild(kid);
    }
    EXPECT_EQ(kid->parent(), nullptr);
}

TEST(DisplayList, NoCycles) {
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    a->addChild(b);
    // b already sits below a, so this would close a loop. Recursive walks over children would then
    // not end, and shared ownership around the loop would keep both sprites alive for good.
    EXPECT_THROW(b->addChild(a), std::invalid_argument);
    EXPECT_THROW(a->addChild(a), std::invalid_argument);
    EXPECT_TRUE(a->contains(b.get()));
    EXPECT_FALSE(b->contains(a.get()));
}

TEST(DisplayObject, AlphaIsClampedOnSet) {
    // NaN has to be in the table because it fails every ordered comparison, so a simple pair of
    // range checks could let it through. It is stored as 0; a stored NaN would also fail the
    // equality check below, since it is not equal to itself.
    const std::pair<double, double> cases[] = {{0.5, 0.5}, {-1, 0}, {2, 1},
                                               {1, 1},     {0, 0},  {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (auto [in, out] : cases) {
        Shape s;
        s.setAlpha(in);
        EXPECT_EQ(s.alpha(), out) << in;
    }
}

TEST(DisplayObject, TransformFromPositionScaleRotation) {
    Shape s;
    s.setX(10);
    s.setY(20);
    s.setScaleX(2);
    s.setScaleY(3);
    s.setRotation(90);
    // Scale, then a quarter turn clockwise on screen, then the move.
    geom::Point p = s.transformMatrix().transformPoint({1, 0});
    // The point (1, 0) is scaled to (2, 0), turned to (0, 2) and moved to (10, 22). The second
    // point, (0, 1), goes through (0, 3) and (-3, 0) to (7, 20). A different order of the three
    // steps would give other numbers.
    EXPECT_DOUBLE_EQ(p.x, 10);
    EXPECT_DOUBLE_EQ(p.y, 22);
    p = s.transformMatrix().transformPoint({0, 1});
    EXPECT_DOUBLE_EQ(p.x, 7);
    EXPECT_DOUBLE_EQ(p.y, 20);
}

TEST(DisplayObject, GlobalCoordinatesGoThroughParents) {
    auto outer = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    outer->setX(100);
    outer->setScaleX(2);
    outer->setScaleY(2);
    inner->setX(5);
    inner->setY(5);
    outer->addChild(inner);
    // Inner's offset applies first and outer's scale and offset after it: (1, 1) becomes (6, 6),
    // then (12, 12), then (112, 12).
    geom::Point g = inner->localToGlobal({1, 1});
    EXPECT_DOUBLE_EQ(g.x, 112);
    EXPECT_DOUBLE_EQ(g.y, 12);
    // The way back needs an inverse matrix, which may round, hence the tolerance instead of an
    // exact match.
    geom::Point l = inner->globalToLocal(g);
    EXPECT_NEAR(l.x, 1, 1e-12);
    EXPECT_NEAR(l.y, 1, 1e-12);
}

TEST(EventDispatcher, ListenersRunInOrderAndCanBeRemoved) {
    EventDispatcher d;
    std::string log;
    auto first = d.addEventListener("enterFrame", [&](Event&) { log += "1"; });
    d.addEventListener("enterFrame", [&](Event& e) {
        log += "2";
        EXPECT_EQ(e.type(), "enterFrame");
        EXPECT_EQ(e.target(), &d);
    });
    d.addEventListener("resize", [&](Event&) { log += "r"; });
    // The result tells whether the type had a listener to run: true here, false for "activate"
    // below, which has none.
    EXPECT_TRUE(d.dispatchEvent("enterFrame"));
    EXPECT_EQ(log, "12");
    EXPECT_TRUE(d.removeEventListener("enterFrame", first));
    // An id is good for one removal. Repeating it, or passing an id that was not handed out,
    // returns false and leaves the other listeners in place.
    EXPECT_FALSE(d.removeEventListener("enterFrame", first));
    EXPECT_FALSE(d.removeEventListener("resize", 9999));
    d.dispatchEvent("enterFrame");
    EXPECT_EQ(log, "122");
    EXPECT_FALSE(d.dispatchEvent("activate"));
    EXPECT_TRUE(d.hasEventListener("resize"));
    EXPECT_FALSE(d.hasEventListener("activate"));
}

TEST(EventDispatcher, ChangesDuringDispatchApplyToLaterDispatches) {
    EventDispatcher d;
    std::string log;
    // Captured by reference because the first listener needs an id that does not exist until the
    // second one has been registered.
    EventDispatcher::ListenerId second = 0;
    d.addEventListener("e", [&](Event&) {
        log += "a";
        d.removeEventListener("e", second);                    // removed before it runs: it does not run
        d.addEventListener("e", [&](Event&) { log += "n"; });  // added: waits for the next dispatch
    });
    second = d.addEventListener("e", [&](Event&) { log += "b"; });
    d.dispatchEvent("e");
    EXPECT_EQ(log, "a");
    log.clear();
    d.dispatchEvent("e");
    // The second dispatch runs "a" and the "n" added by the first. It also registers another "n",
    // which has to wait in turn, so the log is "an" and not "ann".
    EXPECT_EQ(log, "an");
}

TEST(EventDispatcher, ListenerMayRemoveItself) {
    EventDispatcher d;
    int runs = 0;
    EventDispatcher::ListenerId id = 0;
    // The lambda reads id when it runs, by which time the assignment has happened. Removing itself
    // must not destroy the closure while its body is still executing.
    id = d.addEventListener("e", [&](Event&) {
        ++runs;
        d.removeEventListener("e", id);
    });
    d.dispatchEvent("e");
    d.dispatchEvent("e");
    EXPECT_EQ(runs, 1);
}

TEST(EventDispatcher, StopImmediatePropagation) {
    EventDispatcher d;
    std::string log;
    d.addEventListener("e", [&](Event& e) {
        log += "1";
        e.stopImmediatePropagation();
    });
    d.addEventListener("e", [&](Event&) { log += "2"; });
    d.dispatchEvent("e");
    EXPECT_EQ(log, "1");
}

TEST(Stage, ResizeOnlyWhenTheSizeChanges) {
    Stage st(640, 480);
    int resizes = 0;
    st.addEventListener("resize", [&](Event&) { ++resizes; });
    // Setting the size the stage already has must stay silent, so that listeners that lay out
    // again on "resize" do no needless work.
    st.setStageSize(640, 480);
    EXPECT_EQ(resizes, 0);
    st.setStageSize(800, 600);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(st.stageWidth(), 800);
    EXPECT_EQ(st.stageHeight(), 600);
}

TEST(Stage, AddedAndRemovedReachTheWholeSubtree) {
    Stage st(10, 10);
    auto outer = named("outer");
    auto inner = named("inner");
    outer->addChild(inner);
    std::string log;
    for (auto& s : {outer, inner}) {
        // The raw pointer is deliberate in its effect: a captured shared pointer would make the
        // sprite own a listener that owns the sprite, and neither would be freed.
        auto* raw = s.get();
        s->addEventListener("addedToStage", [&log, raw](Event&) { log += "+" + raw->name(); });
        s->addEventListener("removedFromStage", [&log, raw](Event&) { log += "-" + raw->name(); });
    }
    auto off = std::make_shared<Sprite>();
    off->addChild(outer);
    EXPECT_EQ(log, "");  // not under a stage
    EXPECT_EQ(inner->stage(), nullptr);
    st.addChild(off);
    // Parents are told before their children, both on arrival and on removal. The sprite off has
    // no listener, so it leaves no mark in the log.
    EXPECT_EQ(log, "+outer+inner");
    EXPECT_EQ(inner->stage(), &st);
    st.addChild(off);  // a move within the stage is not an arrival
    EXPECT_EQ(log, "+outer+inner");
    st.removeChild(off);
    EXPECT_EQ(log, "+outer+inner-outer-inner");
    EXPECT_EQ(inner->stage(), nullptr);
}

TEST(Stage, BroadcastReachesStageThenTree) {
    Stage st;
    auto a = named("a"), b = named("b");
    st.addChild(a);
    a->addChild(b);
    std::string log;
    st.addEventListener("enterFrame", [&](Event&) { log += "s"; });
    a->addEventListener("enterFrame", [&](Event&) {
        log += "a";
        a->removeChild(b);  // the walk was fixed before any listener ran
    });
    b->addEventListener("enterFrame", [&](Event&) { log += "b"; });
    st.broadcast("enterFrame");
    // b still hears the event although a has just removed it, because the receivers were gathered
    // beforehand. This differs from a single dispatcher, where a listener removed during the
    // dispatch is skipped.
    EXPECT_EQ(log, "sab");
}

// The broadcast walk enters only subtrees with listeners; the counts that
// guide it must follow every way a subtree can move, gain or lose listeners.
TEST(Stage, BroadcastFollowsListenersThroughTreeChanges) {
    struct Tree {
        Stage st;
        std::shared_ptr<Sprite> a = named("a"), b = named("b"), c = named("c"), d = named("d"), e = named("e");
        std::string log;
        std::map<std::string, EventDispatcher::ListenerId> ids;
        Tree() {
            // stage: a(b, c(d)), e
            st.addChild(a);
            a->addChild(b);
            a->addChild(c);
            c->addChild(d);
            st.addChild(e);
        }
        // Logs the sprite's name when the event arrives and stores the id under name plus type,
        // such as "denterFrame", so a case can remove it later. A second call with the same sprite
        // and type would overwrite the stored id. The listener captures this, so a Tree must stay
        // at one address and is handed to the cases by reference.
        void listen(const std::shared_ptr<Sprite>& s, const char* type = "enterFrame") {
            auto* raw = s.get();
            ids[s->name() + type] = s->addEventListener(type, [this, raw](Event&) { log += raw->name(); });
        }
    };
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
        const char* heard;
    };
    const Case cases[] = {
        {"deep listener", [](Tree& t) { t.listen(t.d); }, "d"},
        {"tree order, parents first",
         [](Tree& t) {
             // Registered in the order e, d, a, b but heard as "abde", which shows that position
             // in the tree decides and not time of registration.
             for (auto& s : {t.e, t.d, t.a, t.b}) t.listen(s);
         },
         "abde"},
        {"a listener of another type keeps the subtree walked but hears nothing",
         [](Tree& t) { t.listen(t.d, "mouseDown"); }, ""},
        {"removed listener",
         [](Tree& t) {
             t.listen(t.d);
             t.d->removeEventListener("enterFrame", t.ids["denterFrame"]);
         },
         ""},
        {"all of a type removed",
         [](Tree& t) {
             t.listen(t.b);
             // The subtree under a must drop back to zero when its last listener goes in bulk,
             // just as it does for a removal by id.
             t.b->removeAllEventListeners("enterFrame");
             t.listen(t.e);
         },
         "e"},
        {"listening subtree moved under another parent",
         [](Tree& t) {
             t.listen(t.d);
             // The count for d has to leave a and arrive at e together with c. The listener itself
             // is untouched, so "d" is heard once.
             t.e->addChild(t.c);
         },
         "d"},
        {"listening subtree taken off the stage",
         [](Tree& t) {
             t.listen(t.d);
             t.a->removeChild(t.c);
         },
         ""},
        {"listening subtree off the stage, then back at the front",
         [](Tree& t) {
             t.listen(t.d);
             t.listen(t.e);
             t.a->removeChild(t.c);
             // c returns as the last child of the stage, behind e in the walk, so the log reads
             // "ed" where the original layout would have given "de".
             t.st.addChild(t.c);
         },
         "ed"},
        {"listener added while off the stage",
         [](Tree& t) {
             t.a->removeChild(t.c);
             // No stage is above c at this moment, so the count can go no higher than c. Attaching
             // c under b must then add what the subtree has gathered to b, a and the stage.
             t.listen(t.d);
             t.b->addChild(t.c);
         },
         "d"},
        {"reordered children",
         [](Tree& t) {
             t.listen(t.b);
             t.listen(t.c);
             t.a->swapChildren(t.b, t.c);
         },
         "cb"},
        {"removeChildren",
         [](Tree& t) {
             t.listen(t.d);
             t.listen(t.e);
             t.st.removeChildren();
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree per row, because the changes would otherwise add up and the log would carry
        // over.
        Tree t;
        c.change(t);
        t.st.broadcast("enterFrame");
        EXPECT_EQ(t.log, c.heard);
        // What is left listening is counted exactly once at the stage.
        int listening = 0;
        // Recounts the tree the slow way, as a reference for the maintained number. It adds one
        // per object with a listener of any type, not one per listener, and so counts the
        // "mouseDown" case as well. It is a std::function because the lambda has to call itself by
        // name.
        std::function<void(const DisplayObject&)> count = [&](const DisplayObject& o) {
            listening += o.hasAnyListener();
            if (o.isContainer())
                for (const auto& ch : static_cast<const DisplayObjectContainer&>(o).children()) count(*ch);
        };
        count(t.st);
        EXPECT_EQ(t.st.listeningInSubtree(), listening);
    }
}

TEST(Stage, ListenerMovingTheTreeDuringARemovalKeepsCountsRight) {
    // A "removedFromStage" listener that re-parents the leaving child while
    // addChildAt is moving it elsewhere.
    Stage st;
    auto a = named("a"), b = named("b"), x = named("x");
    st.addChild(a);
    st.addChild(b);
    a->addChild(x);
    x->addEventListener("enterFrame", [](Event&) {});
    x->addEventListener("removedFromStage", [&](Event&) {
        // The guard limits the interference to the time when x still names a as its parent, so a
        // further notice raised by a nested move does not start it over again.
        if (x->parent() == a.get()) b->addChild(x);
    });
    auto off = std::make_shared<Sprite>();
    off->addChild(x);
    // The outer call wins: x ends in off, whatever the listener did in between. It carries a count
    // of 1 although it has two listeners, since objects are counted, and a, b and the stage must
    // keep nothing of it.
    EXPECT_EQ(x->parent(), off.get());
    EXPECT_EQ(st.listeningInSubtree(), 0);
    EXPECT_EQ(off->listeningInSubtree(), 1);
    EXPECT_EQ(a->listeningInSubtree() + b->listeningInSubtree(), 0);
}

TEST(DisplayKind, EachClassNamesItsKind) {
    // Adds nothing of its own, to show that a subclass reports the kind of the library class it
    // extends.
    struct Derived : Sprite {};
    EXPECT_EQ(Bitmap().kind(), DisplayKind::BITMAP);
    EXPECT_EQ(Shape().kind(), DisplayKind::SHAPE);
    EXPECT_EQ(Tilemap(1, 1).kind(), DisplayKind::TILEMAP);
    EXPECT_EQ(DisplayObjectContainer().kind(), DisplayKind::CONTAINER);
    EXPECT_EQ(Sprite().kind(), DisplayKind::SPRITE);
    EXPECT_EQ(Derived().kind(), DisplayKind::SPRITE);
    EXPECT_EQ(Stage().kind(), DisplayKind::STAGE);
    EXPECT_FALSE(Shape().isContainer());
    EXPECT_TRUE(Stage().isContainer());
    EXPECT_TRUE(Derived().isContainer());
}

TEST(BlendMode, NamesAndNumbers) {
    const std::pair<const char*, int> table[] = {{"add", 0},      {"alpha", 1},     {"darken", 2},   {"difference", 3},
                                                 {"erase", 4},    {"hardlight", 5}, {"invert", 6},   {"lighten", 8},
                                                 {"multiply", 9}, {"normal", 10},   {"overlay", 11}, {"screen", 12},
                                                 {"subtract", 14}};
    // Every entry makes a full round trip: name to mode, mode to number, and back again both ways.
    // The numbers are checked literally because they have gaps, so inserting or reordering modes
    // must not shift them.
    for (auto [name, num] : table) {
        auto m = blendModeFromName(name);
        ASSERT_TRUE(m) << name;
        EXPECT_EQ(static_cast<int>(*m), num);
        EXPECT_EQ(blendModeName(*m), name);
        EXPECT_EQ(blendModeFromNumber(num), m);
    }
    // Lookup is case-sensitive, and an unknown name or a number in a gap, such as 7 or 13, gives
    // an empty result and no default mode.
    EXPECT_FALSE(blendModeFromName("Normal"));
    EXPECT_FALSE(blendModeFromName("layer"));
    EXPECT_FALSE(blendModeFromNumber(7));
    EXPECT_FALSE(blendModeFromNumber(13));
}

TEST(Bitmap, NewImageTurnsSmoothingOff) {
    Bitmap b(std::make_shared<BitmapData>(2, 2), true);
    EXPECT_TRUE(b.smoothing());
    // The flag belongs to the image being shown, so a caller who wants smoothing has to set it
    // again after swapping the image.
    b.setBitmapData(std::make_shared<BitmapData>(1, 1));
    EXPECT_FALSE(b.smoothing());
}

TEST(Graphics, RecordsAndClears) {
    Graphics g;
    g.beginFill(0x12345678, 0.5);
    g.drawRoundRect(0, 0, 10, 10, 4);
    g.endFill();
    // Ending a fill is recorded as a command of its own, which makes three. The fatal form of the
    // check stops the test before the indexing below could run past the end.
    ASSERT_EQ(g.commands().size(), 3u);
    EXPECT_EQ(std::get<Graphics::SolidFill>(g.commands()[0]).color, 0x345678u);  // the top byte is not colour
    const auto& rr = std::get<Graphics::RoundRect>(g.commands()[1]);
    EXPECT_EQ(rr.ellipseHeight, 4);  // defaults to the width
    g.clear();
    EXPECT_TRUE(g.empty());
}

TEST(Tilemap, TileListOperations) {
    Tilemap tm(10, 10);
    auto t1 = std::make_shared<Tile>(1), t2 = std::make_shared<Tile>(2), t3 = std::make_shared<Tile>(3);
    tm.addTile(t1);
    tm.addTile(t2);
    // Inserting at 0 gives t3, t1, t2. Adding t3 again later yields t1, t2, t3, with the count
    // still 3.
    tm.addTileAt(t3, 0);
    ASSERT_EQ(tm.numTiles(), 3);
    EXPECT_EQ(tm.getTileAt(0), t3);
    tm.addTile(t3);  // re-adding moves it to the end
    EXPECT_EQ(tm.getTileAt(2), t3);
    EXPECT_EQ(tm.numTiles(), 3);
    EXPECT_EQ(tm.removeTile(t1), t1);
    EXPECT_EQ(tm.removeTile(t1), nullptr);
    // A bad position gives null here, whereas removeChildAt on a container throws.
    EXPECT_EQ(tm.removeTileAt(5), nullptr);
    EXPECT_EQ(tm.getTileAt(-1), nullptr);
    tm.removeTiles();
    EXPECT_EQ(tm.numTiles(), 0);
}

TEST(Tilemap, SetTilesReplacesAllAndKeepsEachTileOnce) {
    Tilemap tm(10, 10);
    auto t1 = std::make_shared<Tile>(1), t2 = std::make_shared<Tile>(2), t3 = std::make_shared<Tile>(3);
    tm.addTile(t3);
    struct Case {
        std::vector<TilePtr> given, kept;
    };
    // The same tilemap serves all rows on purpose: each call has to discard the earlier tiles,
    // starting with t3. Nulls are dropped, and a repeated tile keeps its first position, so t1,
    // t2, t1, t3, t2 becomes t1, t2, t3.
    for (const Case& c : {Case{{t1, t2}, {t1, t2}}, Case{{t2, nullptr, t1}, {t2, t1}},
                          Case{{t1, t2, t1, t3, t2}, {t1, t2, t3}}, Case{{}, {}}}) {
        tm.setTiles(c.given);
        EXPECT_EQ(tm.tiles(), c.kept);
    }
}

TEST(Tileset, RectanglesPointIntoTheSharedImage) {
    auto img = std::make_shared<BitmapData>(8, 8);
    Tileset ts(img);
    // The returned value is the index to use later with getRect. An index that was not handed out
    // reads as an empty rectangle, so hasRect is the way to tell it from a stored one.
    EXPECT_EQ(ts.addRect({0, 0, 4, 4}), 0);
    EXPECT_EQ(ts.addRect({4, 0, 4, 4}), 1);
    EXPECT_EQ(ts.bitmapData(), img);  // the same image, not a copy
    EXPECT_EQ(ts.getRect(1), (geom::Rectangle{4, 0, 4, 4}));
    EXPECT_TRUE(ts.getRect(2).isEmpty());
    EXPECT_FALSE(ts.hasRect(-1));
}

}  // namespace

namespace {

TEST(ColorTransform, ApplyAndConcat) {
    // Four multipliers come first, then four offsets, both in the order red, green, blue, alpha.
    // For the colour below, red is 128 * 0.5 + 10 = 74 (0x4A), green stays 0x40, blue is 0 + 300
    // cut to 0xFF, and alpha is 255 - 64 = 191 (0xBF).
    ColorTransform ct(0.5, 1, 0, 1, 10, 0, 300, -0x40);
    EXPECT_EQ(ct.apply(0xFF804020), 0xBF4A40FFu);  // clamped at both ends
    // concat: the argument runs first, then this.
    ColorTransform outer(2, 1, 1, 1, 1, 0, 0, 0);
    ColorTransform inner(1, 1, 1, 1, 10, 0, 0, 0);
    ColorTransform both = outer;
    both.concat(inner);
    EXPECT_EQ(both.apply(0xFF050000), outer.apply(inner.apply(0xFF050000)));
    // Red 5 becomes 15 through inner and then 15 * 2 + 1 = 31 through outer. The opposite order
    // would give 5 * 2 + 1 + 10 = 21, so this number pins down the direction.
    EXPECT_EQ(both.apply(0xFF050000) >> 16 & 0xFF, 31u);
    EXPECT_TRUE(ColorTransform().isIdentity());
}

TEST(DisplayList, ListenerThatMovesTheChildAwayDuringAMove) {
    Stage st;
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>(), c = std::make_shared<Sprite>();
    st.addChild(a);
    st.addChild(b);
    auto kid = std::make_shared<Shape>();
    a->addChild(kid);
    // Runs in the middle of the move from a to b and puts kid into a third container. The outer
    // addChild must look again at where kid is before it inserts, or c would keep a second entry.
    kid->addEventListener("removedFromStage", [&](Event&) { c->addChild(kid); });
    b->addChild(kid);
    // Wherever it ends up, it is in exactly one list and its parent agrees.
    int holders = a->getChildIndex(kid) >= 0;
    holders += b->getChildIndex(kid) >= 0;
    holders += c->getChildIndex(kid) >= 0;
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(kid->parent(), b.get());
    EXPECT_EQ(c->numChildren(), 0);
}

}  // namespace

namespace {

TEST(DisplayObject, BoundsAndSize) {
    struct Case {
        const char* name;
        // Objects are built on demand inside the loop. The lambdas return different concrete
        // types, and std::function converts each to the common base pointer.
        std::function<DisplayObjectPtr()> build;
        geom::Rectangle local;
        // Measured after the object's own scale and rotation, while local is taken before them.
        // The 8 by 4 bitmap, doubled in x and turned a quarter, is 16 by 4 and then 4 by 16, yet
        // its local box is unchanged.
        double width, height;
    };
    const Case cases[] = {
        {"bitmap", [] { return std::make_shared<Bitmap>(std::make_shared<BitmapData>(8, 4)); }, {0, 0, 8, 4}, 8, 4},
        {"scaled bitmap",
         [] {
             auto b = std::make_shared<Bitmap>(std::make_shared<BitmapData>(8, 4));
             b->setScaleX(2);
             b->setRotation(90);
             return b;
         },
         {0, 0, 8, 4},
         4,
         16},
        {"shape with outline",
         [] {
             auto s = std::make_shared<Shape>();
             // An outline of 2 reaches 1 beyond the path on either side, so the square from 1 to 5
             // covers 0 to 6.
             s->graphics().lineStyle(2);
             s->graphics().drawRect(1, 1, 4, 4);
             return s;
         },
         {0, 0, 6, 6},
         6,
         6},
        {"lines from the origin",
         [] {
             auto s = std::make_shared<Shape>();
             s->graphics().lineTo(10, 5);
             return s;
         },
         {0, 0, 10, 5},
         10,
         5},
        {"container of placed children",
         [] {
             // The children span x from -3 to -1 and from 4 to 9, and y from 0 to 2 and from 1 to
             // 6. Their union is 12 wide and 6 high, gap included.
             auto c = std::make_shared<Sprite>();
             auto a = std::make_shared<Bitmap>(std::make_shared<BitmapData>(2, 2));
             a->setX(-3);
             auto b = std::make_shared<Tilemap>(5, 5);
             b->setX(4);
             b->setY(1);
             c->addChild(a);
             c->addChild(b);
             return c;
         },
         {-3, 0, 12, 6},
         12,
         6},
        {"nothing drawn", [] { return std::make_shared<Sprite>(); }, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayObjectPtr o = c.build();
        EXPECT_EQ(o->localBounds(), c.local);
        EXPECT_NEAR(o->width(), c.width, 1e-9);
        EXPECT_NEAR(o->height(), c.height, 1e-9);
    }
}

TEST(DisplayObject, SetWidthScales) {
    Bitmap b(std::make_shared<BitmapData>(8, 4));
    // Size is set through the scale: 16 / 8 gives 2, and 2 / 4 gives 0.5 for the height.
    b.setWidth(16);
    b.setHeight(2);
    EXPECT_DOUBLE_EQ(b.scaleX(), 2);
    EXPECT_DOUBLE_EQ(b.scaleY(), 0.5);
    Sprite empty;
    // With nothing drawn the natural width is 0 and no scale could reach 10, so the scale is left
    // at 1 instead of being divided by zero.
    empty.setWidth(10);
    EXPECT_DOUBLE_EQ(empty.scaleX(), 1);
}

TEST(DisplayObject, WholeMatrixPlacement) {
    Shape s;
    Matrix m;
    m.scale(2, 3);
    m.rotate(std::numbers::pi / 2);
    m.translate(7, 8);
    s.setTransformMatrix(m);
    // Compared exactly: the matrix comes back as it was given, and position, scale and rotation
    // are read out of it, with the angle in degrees although Matrix takes radians.
    EXPECT_EQ(s.transformMatrix(), m);
    EXPECT_DOUBLE_EQ(s.x(), 7);
    EXPECT_DOUBLE_EQ(s.y(), 8);
    EXPECT_DOUBLE_EQ(s.scaleX(), 2);
    EXPECT_DOUBLE_EQ(s.scaleY(), 3);
    EXPECT_DOUBLE_EQ(s.rotation(), 90);
    // A skew survives a move...
    Matrix skew(1, 0, 0.5, 1, 0, 0);
    s.setTransformMatrix(skew);
    // Position, scale and rotation cannot express the skew of 0.5, so a move has to write the
    // translation alone and leave the rest of the matrix as it is.
    s.setX(4);
    EXPECT_EQ(s.transformMatrix(), Matrix(1, 0, 0.5, 1, 4, 0));
    // ...but setting a part rebuilds the matrix from the parts.
    s.setRotation(0);
    EXPECT_EQ(s.transformMatrix().c, 0);
}

TEST(DisplayObject, BoundsInAnotherSpace) {
    Sprite root;
    auto inner = std::make_shared<Bitmap>(std::make_shared<BitmapData>(2, 2));
    auto mid = std::make_shared<Sprite>();
    mid->setX(10);
    mid->setScaleX(3);
    mid->addChild(inner);
    root.addChild(mid);
    // Seen from root, the 2 by 2 image is stretched to 6 wide by mid's scale and starts at its x
    // of 10. With a null target the parents' transforms do not enter into the result.
    EXPECT_EQ(inner->getBounds(&root), (geom::Rectangle{10, 0, 6, 2}));
    EXPECT_EQ(inner->getBounds(nullptr), (geom::Rectangle{0, 0, 2, 2}));
}

}  // namespace
