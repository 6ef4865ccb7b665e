/*
 * Pins down the results of the Utils helpers for lists, maps, numbers, geometry, colours and
 * static state, edge cases included. Most tests run a table of inputs and expected values through
 * one helper, and lists are compared by their text form. Many expectations are exact rather than
 * near, so a change in rounding or in a constant shows up. The state tests share the statics of
 * Utils and call resetStatics() first, so they don't depend on what an earlier test left behind.
 */
#include "trelvox/utils/Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "trelvox/base/ScriptText.h"

using platform::geom::Point;
using trelvox::base::ScriptText;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::base::ValueMap;
using trelvox::utils::Utils;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

Value L(ValueList items) { return Value::list(std::move(items)); }

// The text form "hello" is what the search table compares with a text needle; without this
// override that case would have nothing to match.
struct Obj : trelvox::base::Object {
    std::string typeName() const override { return "Obj"; }
    std::string toString() const override { return "hello"; }
};

// One string comparison then covers both the length and the order of a list.
std::string show(const ValueList& l) { return Value::list(l).toString(); }

}  // namespace

TEST(UtilsLists, SearchUsesDynamicEquality) {
    auto obj = std::make_shared<Obj>();
    // The same pointer goes into the list and the needle of the last case, which is what makes
    // that pair equal; the case before it has equal contents in another list and must miss.
    auto list = std::make_shared<ValueList>(ValueList{Value(1)});
    struct Case {
        ValueList list;
        Value needle;
        int index;
    } cases[] = {
        {{Value(1), Value(2.0), Value(3)}, Value(2), 1},
        {{Value("a"), Value("b"), Value("b")}, Value("b"), 1},
        {{}, Value(1), -1},
        {{Value("2")}, Value(2), -1},  // a text never equals a number
        {{Value(0), Value(1)}, Value(true), 1},
        {{Value(false)}, Value(0.0), 0},
        {{Value(), Value(0)}, Value(), 0},  // null equals only null
        {{Value(0), Value("")}, Value(), -1},
        {{Value(obj)}, Value("hello"), 0},   // an object meets a text by its text form
        {{Value(list)}, L({Value(1)}), -1},  // other lists: identity only
        {{Value(list)}, Value(list), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(show(c.list) + " / " + c.needle.toString());
        EXPECT_EQ(Utils::indexOf(c.list, c.needle), c.index);
        EXPECT_EQ(Utils::contains(c.list, c.needle), c.index >= 0);
    }
    // A default-made ListRef gives false instead of failing.
    EXPECT_FALSE(Utils::contains(trelvox::base::ListRef(), Value(1)));
    EXPECT_TRUE(Utils::contains(std::make_shared<ValueList>(ValueList{Value()}), Value()));
}

TEST(UtilsLists, EditingHelpers) {
    ValueList l{Value(1), Value(2), Value(1.0), Value(3), Value(true)};
    // The removal takes out each equal value, not just the first: 1, 1.0 and true all equal 1, so
    // only 2 and 3 remain.
    Utils::removeValueFromArray(l, Value(1));
    EXPECT_EQ(show(l), "[2,3]");
    Utils::clear(l);
    EXPECT_TRUE(l.empty());

    // The result is the other one of the two choices. A value that is neither, such as 5, gives
    // the first choice.
    EXPECT_EQ(Utils::swap(Value(1), Value(1), Value(2)).intValue(), 2);
    EXPECT_EQ(Utils::swap(Value(2), Value(1), Value(2)).intValue(), 1);
    EXPECT_EQ(Utils::swap(Value(5), Value(1), Value(2)).intValue(), 1);

    // Only the exact lower-case text "true" counts; even the boolean true gives false.
    EXPECT_TRUE(Utils::toBoolean(Value("true")));
    EXPECT_FALSE(Utils::toBoolean(Value("TRUE")));
    EXPECT_FALSE(Utils::toBoolean(Value("1")));
    EXPECT_FALSE(Utils::toBoolean(Value()));
    EXPECT_FALSE(Utils::toBoolean(Value(true)));
}

TEST(UtilsLists, NextAndPrev) {
    // The value 9 is not in the list, which fits an index of -1: next moves to index 0, looped
    // prev moves to -2 and wraps to index 1, the value 2, and prev without looping stops at the
    // first value.
    ValueList opts{Value(1), Value(2), Value(3)};
    struct Case {
        int current;
        bool loop;
        int next, prev;
    } cases[] = {
        {3, true, 1, 2}, {3, false, 3, 2}, {1, false, 2, 1}, {1, true, 2, 3}, {9, true, 1, 2}, {9, false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + (c.loop ? " loop" : ""));
        EXPECT_EQ(Utils::next(Value(c.current), opts, c.loop).intValue(), c.next);
        EXPECT_EQ(Utils::prev(Value(c.current), opts, c.loop).intValue(), c.prev);
    }
    // With one option, an index of -2 has to wrap by more than one list length to reach 7.
    EXPECT_EQ(Utils::prev(Value(9), ValueList{Value(7)}).intValue(), 7);
    for (bool forward : {true, false}) {
        try {
            // Looping is the default, and on an empty list it has no length to wrap by, so both
            // directions throw. FAIL() is reached only if they don't.
            forward ? Utils::next(Value(1), {}) : Utils::prev(Value(1), {});
            FAIL();
        } catch (const ScriptText& e) {
            EXPECT_STREQ(e.what(), "Mod by 0 Error.");
        }
        // Without looping, an empty list gives null instead of an error.
        EXPECT_TRUE((forward ? Utils::next(Value(1), {}, false) : Utils::prev(Value(1), {}, false)).isNull());
    }
}

TEST(UtilsLists, Frames) {
    EXPECT_EQ(show(Utils::frames(1, 4)), "[1,2,3,4]");
    EXPECT_EQ(show(Utils::frames(4, 1)), "[4,3,2,1]");
    // The third argument is the number of values left out between two frames, so 2 means a step of
    // 3. The end is included only if a step lands on it: 9 is the last one here, as 12 would pass
    // 10. By the same count, -1 would mean a step of 0.
    EXPECT_EQ(show(Utils::frames(0, 10, 2)), "[0,3,6,9]");
    EXPECT_EQ(show(Utils::frames(2, 2)), "[2]");
    EXPECT_EQ(show(Utils::frames(2147483646, 2147483647, 5)), "[2147483646]");  // no overflow past the end
    EXPECT_THROW(Utils::frames(0, 10, -1), ScriptText);                         // would never end
}

TEST(UtilsMaps, CountListAndCopy) {
    ValueMap m;
    auto shared = std::make_shared<Obj>();
    m.set("a", Value(1));
    m.set("b", Value(shared));
    EXPECT_EQ(Utils::mapCount(m), 2);
    EXPECT_EQ(Utils::mapCount(ValueMap()), 0);
    EXPECT_TRUE(Utils::mapContainsValue(m, Value(1.0)));
    EXPECT_FALSE(Utils::mapContainsValue(m, Value("a")));  // keys are not compared
    EXPECT_EQ(show(Utils::mapToList(m, "keys")), "[a,b]");
    // Only the exact word "keys" asks for the keys. Any other case of it gives the values, so the
    // first item is the 1 stored under "a".
    EXPECT_EQ(Utils::mapToList(m, "Keys")[0].intValue(), 1);
    // The copy has its own set of keys but shares the objects: "c" doesn't reach the source, while
    // "b" still refers to the same Obj.
    auto copy = Utils::copyMap(m);
    copy->set("c", Value(3));
    EXPECT_FALSE(m.has("c"));
    EXPECT_EQ(copy->get("b").objectRef(), shared);
}

TEST(UtilsNumbers, ClampScaleApproach) {
    struct Case {
        // The bounds may come in either order: 11 between 10 and 0 gives 10, and -1 gives 0.
        double value, min, max, expected;
    } clamps[] = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {11, 10, 0, 10}, {-1, 10, 0, 0}, {3, 2, 2, 2}, {5, 10, 0, 5},
    };
    for (const auto& c : clamps) EXPECT_EQ(Utils::clamp(c.value, c.min, c.max), c.expected);
    EXPECT_TRUE(std::isnan(Utils::clamp(NaN, 0, 1)));
    // The plain scale runs on past its target range, so 15 out of 0 to 10 becomes 150; scaleClamp
    // cuts that to 100.
    EXPECT_EQ(Utils::scaleClamp(15, 0, 10, 0, 100), 100);
    EXPECT_EQ(Utils::scale(15, 0, 10, 0, 100), 150);
    // A source range of zero width divides by zero, which gives infinity in floating point rather
    // than an error.
    EXPECT_TRUE(std::isinf(Utils::scale(1, 0, 0, 0, 100)));
    // A step never passes the target: from 9 towards 10 by 3 stops at 10. The step is given as
    // positive in both directions.
    EXPECT_EQ(Utils::approach(0, 10, 3), 3);
    EXPECT_EQ(Utils::approach(9, 10, 3), 10);
    EXPECT_EQ(Utils::approach(10, 0, 3), 7);
    EXPECT_EQ(Utils::sign(-0.5), -1);
    EXPECT_EQ(Utils::sign(0), 0);
    EXPECT_EQ(Utils::sign(NaN), 0);
    EXPECT_EQ(Utils::sign(2), 1);
    // The fraction defaults to 1, which gives the end value, and it isn't clamped: 2 + (4 - 2) * 2
    // is 6.
    EXPECT_EQ(Utils::lerp(2, 4), 4);
    EXPECT_EQ(Utils::lerp(2, 4, 0.5), 3);
    EXPECT_EQ(Utils::lerp(2, 4, 2), 6);
}

TEST(UtilsGeometry, AnglesAndDistances) {
    // DEG is a little above 180/pi, so right angles come out a hair over.
    EXPECT_NEAR(Utils::angle(0, 0, 0, 1), 90, 1e-9);
    // Angles below zero are turned into the range from 0 up to 360, so straight along negative y
    // is 270, not -90.
    EXPECT_NEAR(Utils::angle(0, 0, 0, -1), 270, 1e-9);
    EXPECT_EQ(Utils::angle(0, 0, 0, 1), 1.5707963267948966 * 57.29577951308402);
    EXPECT_EQ(Utils::angle(0, 0, 1, 0), 0);
    EXPECT_EQ(Utils::DEG, 57.29577951308402);
    EXPECT_EQ(Utils::RAD, 0.01745329251994278);
    // A tolerance would hide a swap of RAD for the usual quotient; this check fails on it.
    EXPECT_NE(Utils::RAD, M_PI / 180);
    // Rectangles are given as x, y, width and height. The gap on each axis counts, and touching or
    // overlapping gives 0: a 10 by 10 box at (0, 0) and one at (13, 14) lie 3 and 4 apart, so the
    // distance is 5.
    struct Case {
        double got, expected;
    } cases[] = {
        {Utils::distance(3, 4), 5},
        {Utils::distanceSquared(3, 4), 25},
        {Utils::distanceRects(0, 0, 10, 10, 20, 0, 10, 10), 10},
        {Utils::distanceRects(0, 0, 10, 10, 10, 0, 10, 10), 0},
        {Utils::distanceRects(0, 0, 10, 10, 13, 14, 10, 10), 5},
        {Utils::distanceRects(13, 14, 10, 10, 0, 0, 10, 10), 5},
        {Utils::distanceRects(0, 20, 10, 10, 0, 0, 10, 10), 10},
        {Utils::distanceRects(13, 0, 10, 10, 0, 14, 10, 10), 5},
        {Utils::distanceRectPoint(5, 5, 0, 0, 10, 10), 0},
        {Utils::distanceRectPoint(10, 10, 0, 0, 10, 10), 0},
        {Utils::distanceRectPoint(13, 14, 0, 0, 10, 10), 5},
        {Utils::distanceRectPoint(-3, -4, 0, 0, 10, 10), 5},
        {Utils::distanceRectPoint(5, -2, 0, 0, 10, 10), 2},
        {Utils::distanceRectPoint(15, 5, 0, 0, 10, 10), 5},
    };
    // Exact comparison works because the gaps are whole numbers with whole roots. The table is
    // filled before this loop, so the index is what identifies a failing case.
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
}

TEST(UtilsGeometry, MovingObjects) {
    Point p{0, 0};
    Utils::stepTowards(p, 10, 0, 4);
    EXPECT_EQ(p, (Point{4, 0}));
    p = {0, 0};
    Utils::stepTowards(p, 10, 0, 20);
    EXPECT_EQ(p, (Point{10, 0}));

    Point anchor{0, 0};
    p = {10, 0};
    // The distance is an upper limit: a point 10 away is pulled in to 4, while one already within
    // 20 stays where it is.
    Utils::anchorTo(p, anchor, 4);
    EXPECT_EQ(p, (Point{4, 0}));
    p = {10, 0};
    Utils::anchorTo(p, anchor, 20);
    EXPECT_EQ(p, (Point{10, 0}));
    p = {0, 0};
    Utils::anchorTo(p, anchor);  // zero vector stays zero, no NaN
    EXPECT_EQ(p, (Point{0, 0}));

    p = {1, 0};
    Utils::rotateAround(p, anchor, 90);
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    p = {1, 0};
    Utils::rotateAround(p, anchor, 180, false);
    EXPECT_NEAR(p.x, -1, 1e-12);
    EXPECT_NEAR(p.y, 0, 1e-12);

    // The point is overwritten, so its earlier place doesn't matter: length 2 at 90 degrees is (0,
    // 2), and the offset (1, 1) makes it (1, 3).
    Utils::angleXY(p, 90, 2, 1, 1);
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, 3, 1e-12);

    p = {-5, 50};
    // The margin of 1 narrows the 20 by 10 rectangle to x 1 to 19 and y 1 to 9, so both
    // coordinates end on an inner edge.
    Utils::clampInRect(p, 0, 0, 20, 10, 1);
    EXPECT_EQ(p, (Point{1, 9}));
}

TEST(UtilsColor, ChannelsAndLerp) {
    EXPECT_EQ(Utils::getColorRGB(255, 128, 0), 0xFF8000);
    EXPECT_EQ(Utils::getColorRGB(256, 0, 0), 0x1000000);  // spills into the top byte
    // Channels aren't masked before they are shifted: a green of 256 becomes 0x10000 and shows up
    // as a red of 1.
    EXPECT_EQ(Utils::getColorRGB(0, 256, 0), 0x010000);
    EXPECT_EQ(Utils::getRed(int(0xAB123456u)), 0x12);
    EXPECT_EQ(Utils::getGreen(int(0xAB123456u)), 0x34);
    EXPECT_EQ(Utils::getBlue(int(0xAB123456u)), 0x56);
    EXPECT_EQ(Utils::convertColor(-1), 0xFFFFFF);
    EXPECT_EQ(Utils::convertColor(0x123456), 0x123456);

    // Colours are signed ints, so a value with the top bit set is written as unsigned and then
    // cast.
    const int black = int(0xFF000000u), white = int(0xFFFFFFFFu);
    struct Case {
        int from, to;
        double t;
        unsigned expected;
    } cases[] = {
        {black, white, 0.5, 0xFF7F7F7Fu},
        {black, white, -1, 0xFF000000u},
        {black, white, 1, 0xFFFFFFFFu},
        {white, black, 0.5, 0xFF808080u},  // 255 + trunc(-127.5) = 128
        {0x00000010, 0x00000000, 0.25, 0x0000000Cu},
        {int(0x80000000u), 0x00000000, 0.5, 0x40000000u},
        {0x00102030, 0x00FFFFFF, NaN, 0x00102030u},  // NaN moves no channel
    };
    // Each channel, the top byte included, moves by its own truncated difference: 0x10 towards 0
    // by 0.25 is 16 - 4 = 12, or 0x0C. Fractions outside 0 to 1 are clamped, as the case with -1
    // shows.
    for (const auto& c : cases) EXPECT_EQ(unsigned(Utils::colorLerp(c.from, c.to, c.t)), c.expected) << c.t;
    EXPECT_EQ(Utils::colorLerp(0x123, 0x456), 0x456);
}

TEST(UtilsState, VolumePanTimeAndReset) {
    Utils::resetStatics();
    EXPECT_EQ(Utils::setVolume(-2), 0);
    EXPECT_EQ(Utils::volume(), 0);
    // The sound transform has to follow the volume and pan setters, so it is checked beside their
    // return values.
    EXPECT_EQ(Utils::_soundTransform.volume, 0);
    EXPECT_EQ(Utils::setVolume(3), 3);  // no upper bound
    EXPECT_EQ(Utils::setPan(3), 1);
    EXPECT_EQ(Utils::setPan(-3), -1);
    EXPECT_EQ(Utils::_soundTransform.pan, -1);

    // Each call returns the seconds since the stored time and then stores its own argument, given
    // in milliseconds: 0 to 1500 is 1.5, and 1500 to 2000 is 0.5.
    EXPECT_EQ(Utils::timeFlag(1500), 1.5);
    EXPECT_EQ(Utils::timeFlag(1500), 0);  // same millisecond
    EXPECT_EQ(Utils::timeFlag(2000), 0.5);
    // setTime takes seconds, unlike timeFlag. Going back from 10 seconds to 0 gives a negative
    // result, which isn't clamped.
    Utils::setTime(10);
    EXPECT_EQ(Utils::timeFlag(0), -10);

    Utils::setCamera(3, 4);
    auto heldPoint = Utils::point;
    heldPoint->x = 9;
    Utils::resetStatics();
    EXPECT_EQ(Utils::camera, (Point{0, 0}));
    EXPECT_EQ(Utils::volume(), 1);
    EXPECT_EQ(Utils::pan(), 0);
    EXPECT_EQ(Utils::_time, 0);
    EXPECT_NE(Utils::point, heldPoint);  // a user keeps the old object
    EXPECT_EQ(heldPoint->x, 9);
    EXPECT_EQ(Utils::point->x, 0);
    EXPECT_EQ(Utils::INTEGER_MAX, 100000000);
    // Comparing bits allows no rounding. The value lies slightly below the largest finite double,
    // so numeric_limits max would fail here.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(Utils::NUMBER_MAX_VALUE), 0x7FEFFFFFFFFFFFE2ull);
}

TEST(UtilsState, TimeFlagReadsTheTimerItIsGiven) {
    Utils::resetStatics();
    std::int64_t now = 0;
    // The lambda refers to the local variable, so changing it moves the clock. The timer must be
    // taken out again before the test ends, or Utils would keep a reference to a dead variable.
    Utils::setTimer([&] { return now; });
    EXPECT_EQ(Utils::timeFlag(), 0);  // a timer at 0 counts as no time
    now = 250;
    EXPECT_EQ(Utils::timeFlag(), 0.25);
    EXPECT_EQ(Utils::timeFlag(), 0);  // same millisecond
    Utils::setTime(1);
    now = 1500;
    EXPECT_EQ(Utils::timeFlag(), 0.5);

    // Without a timer of its own, the default clock runs from process start.
    Utils::setTimer(nullptr);
    // The stored time is 1.5 seconds by now. Unless it is set back to 0, a process younger than
    // that would get a negative first result.
    Utils::resetStatics();
    EXPECT_GE(Utils::timeFlag(), 0);
    EXPECT_GE(Utils::timeFlag(), 0);
}
