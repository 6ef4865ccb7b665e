/*
 * Defines the engine's shared static state and its helpers for lists, maps, sound settings, time,
 * numbers, rectangles and colours. The list, map, number, geometry and colour helpers work from
 * their arguments alone, while the camera, volume, pan and time functions read or change the
 * static fields. timeFlag takes a reading from a replaceable timer and keeps it in _time, so the
 * next call measures from there. Nothing here locks, so threads sharing the static fields must
 * coordinate outside.
 */
#include "trelvox/utils/Utils.h"

#include <bit>
#include <chrono>
#include <cstdint>

#include "platform/display/Sprite.h"
#include "trelvox/base/ScriptText.h"

namespace trelvox::utils {

using base::Value;
using base::ValueList;
using base::ValueMap;
using platform::geom::Point;
using platform::geom::Rectangle;

// Built from its bits so that no decimal rounding can shift it; it lies 29 representable steps
// below the largest finite double.
const double Utils::NUMBER_MAX_VALUE = std::bit_cast<double>(std::uint64_t(0x7FEFFFFFFFFFFFE2ull));

int Utils::width = 0;
int Utils::height = 0;
double Utils::elapsed = 0;
double Utils::rate = 1.0;
std::optional<Rectangle> Utils::bounds;
Point Utils::camera;
double Utils::_time = 0;
double Utils::_updateTime = 0, Utils::_renderTime = 0, Utils::_gameTime = 0, Utils::_flashTime = 0;
base::MapRef Utils::_bitmap = std::make_shared<ValueMap>();
int Utils::_seed = 0, Utils::_getSeed = 0;
double Utils::_volume = 1;
double Utils::_pan = 0;
SoundTransform Utils::_soundTransform;
std::shared_ptr<Point> Utils::point = std::make_shared<Point>();
std::shared_ptr<Point> Utils::point2 = std::make_shared<Point>();
std::shared_ptr<const Point> Utils::zero = std::make_shared<const Point>();
std::shared_ptr<Rectangle> Utils::rect = std::make_shared<Rectangle>();
platform::geom::Matrix Utils::matrix;
platform::display::Stage* Utils::stage = nullptr;
std::shared_ptr<platform::display::Sprite> Utils::sprite = std::make_shared<platform::display::Sprite>();

// Repeats the starting values given above, so a new static field needs a line in both places. The
// shared objects are replaced, not cleared: a pointer taken earlier keeps the old one. The timer
// is not touched, so the first timeFlag after this gives the timer's whole reading.
void Utils::resetStatics() {
    width = 0;
    height = 0;
    elapsed = 0;
    rate = 1.0;
    bounds.reset();
    camera = Point();
    _time = 0;
    _updateTime = _renderTime = _gameTime = _flashTime = 0;
    _bitmap = std::make_shared<ValueMap>();
    _seed = _getSeed = 0;
    _volume = 1;
    _pan = 0;
    _soundTransform = SoundTransform();
    point = std::make_shared<Point>();
    point2 = std::make_shared<Point>();
    zero = std::make_shared<const Point>();
    rect = std::make_shared<Rectangle>();
    matrix = platform::geom::Matrix();
    stage = nullptr;
    sprite = std::make_shared<platform::display::Sprite>();
}

// ---- lists ----

int Utils::indexOf(const ValueList& list, const Value& value) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].equals(value)) return int(i);
    return -1;
}

bool Utils::contains(const ValueList& list, const Value& value) { return indexOf(list, value) >= 0; }
bool Utils::contains(const base::ListRef& list, const Value& value) { return list && contains(*list, value); }

void Utils::removeValueFromArray(ValueList& list, const Value& value) {
    // Goes from the back so that an erase moves only elements already checked; adjacent matches
    // are all removed.
    for (std::size_t i = list.size(); i-- > 0;)
        if (list[i].equals(value)) list.erase(list.begin() + std::ptrdiff_t(i));
}

void Utils::clear(ValueList& list) { list.clear(); }

namespace {

Value at(const ValueList& list, int i) {
    if (i < 0 || std::size_t(i) >= list.size()) return Value();
    return list[std::size_t(i)];
}

int modOrThrow(int a, int n) {
    if (n == 0) throw base::ScriptText("Mod by 0 Error.");
    return a % n;
}

}  // namespace

// A value not in the list has index -1 and so leads to the first option. From the last of three,
// looping gives 3 % 3 = 0, and without looping min(3, 2) stays on the last. An empty list without
// looping asks for index -1, which `at` turns into null.
Value Utils::next(const Value& current, const ValueList& options, bool loop) {
    int i = indexOf(options, current), n = int(options.size());
    if (loop) return at(options, modOrThrow(i + 1, n));
    return at(options, std::min(i + 1, n - 1));
}

// Adding n before the modulo keeps it from going negative at the front: index 0 of three gives 2 %
// 3, the last option.
Value Utils::prev(const Value& current, const ValueList& options, bool loop) {
    int i = indexOf(options, current), n = int(options.size());
    if (loop) return at(options, modOrThrow(i + n - 1, n));
    return at(options, std::max(i - 1, 0));
}

Value Utils::swap(const Value& current, const Value& a, const Value& b) { return current.equals(a) ? b : a; }

ValueList Utils::frames(int from, int to, int skip) {
    if (skip < 0) throw base::ScriptText("frames: skip must not be negative");
    // Counted in 64 bits, so neither the largest skip nor the step past `to` overflows. From 0 to
    // 5 with skip 1 the step is 2, giving 0, 2, 4; from 5 to 0 it gives 5, 3, 1. Equal ends give
    // one frame.
    std::int64_t step = std::int64_t(skip) + 1;
    ValueList out;
    if (from < to) {
        for (std::int64_t v = from; v <= to; v += step) out.emplace_back(int(v));
    } else {
        for (std::int64_t v = from; v >= to; v -= step) out.emplace_back(int(v));
    }
    return out;
}

// Only the exact text "true" counts; a boolean true is not text and gives false.
bool Utils::toBoolean(const Value& text) { return text.isText() && text.text() == "true"; }

// ---- maps ----

int Utils::mapCount(const ValueMap& map) {
    int n = 0;
    for (auto it = map.begin(); it != map.end(); ++it) ++n;
    return n;
}

bool Utils::mapContainsValue(const ValueMap& map, const Value& value) {
    for (const auto& [k, v] : map)
        if (v.equals(value)) return true;
    return false;
}

ValueList Utils::mapToList(const ValueMap& map, std::string_view which) {
    ValueList out;
    bool keys = which == "keys";
    for (const auto& [k, v] : map) out.push_back(keys ? Value(k) : v);
    return out;
}

// Copies the top level only; lists and maps inside stay shared with the source, unlike with clone.
base::MapRef Utils::copyMap(const ValueMap& map) {
    auto copy = std::make_shared<ValueMap>();
    for (const auto& [k, v] : map) copy->set(k, v);
    return copy;
}

// ---- camera, sound and time ----

void Utils::setCamera(double x, double y) { camera = Point{x, y}; }
void Utils::resetCamera() { camera = Point{0, 0}; }

double Utils::setVolume(double v) {
    // Only the lower end is limited; volumes above 1 are kept.
    if (v < 0) v = 0;
    if (v != _volume) {
        _volume = v;
        _soundTransform.volume = v;
    }
    return v;
}

double Utils::setPan(double v) {
    if (v < -1) v = -1;
    if (v > 1) v = 1;
    if (v != _pan) {
        _pan = v;
        _soundTransform.pan = v;
    }
    return v;
}

namespace {

std::int64_t steadyMsSinceStart() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

std::function<std::int64_t()>& timer() {
    // A local static is built at first use, so setTimer works even during the start-up of other
    // static objects.
    static std::function<std::int64_t()> t = steadyMsSinceStart;
    return t;
}

}  // namespace

void Utils::setTimer(std::function<std::int64_t()> msSinceStart) {
    timer() = msSinceStart ? std::move(msSinceStart) : std::function<std::int64_t()>(steadyMsSinceStart);
}

double Utils::timeFlag() { return timeFlag(timer()()); }

double Utils::timeFlag(std::int64_t timerMs) {
    // Readings of zero or below count as 0 seconds. With _time at 1.5, a reading of 2000 returns
    // 0.5 and stores 2; a timer that has gone back gives a negative result.
    double s = timerMs > 0 ? double(timerMs) / 1000 : 0;
    double r = s - _time;
    _time = s;
    return r;
}

// ---- numbers ----

int Utils::sign(double x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

double Utils::approach(double value, double target, double amount) {
    if (value < target) return std::min(value + amount, target);
    return std::max(value - amount, target);
}

double Utils::lerp(double a, double b, double t) { return a + (b - a) * t; }

// The bounds may come in either order, which scaleClamp needs for a falling target range: 12
// scaled from 0..10 to 100..0 gives -20, and the second half of this function lifts it to 0.
double Utils::clamp(double value, double min, double max) {
    if (max > min) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    if (value < max) return max;
    if (value > min) return min;
    return value;
}

// Values outside min..max carry on along the same line. min and max must differ, as their gap is
// the divisor.
double Utils::scale(double value, double min, double max, double min2, double max2) {
    return min2 + (max2 - min2) * ((value - min) / (max - min));
}

double Utils::scaleClamp(double value, double min, double max, double min2, double max2) {
    return clamp(scale(value, min, max, min2, max2), min2, max2);
}

// ---- geometry ----

double Utils::angle(double x1, double y1, double x2, double y2) {
    double a = std::atan2(y2 - y1, x2 - x1) * DEG;
    // atan2 gives -180 to 180 degrees; negative ones are turned into the upper half, so (0, 0) to
    // (0, -1) gives 270, not -90.
    return a < 0 ? a + 360 : a;
}

double Utils::distance(double x1, double y1, double x2, double y2) {
    return std::sqrt(distanceSquared(x1, y1, x2, y2));
}

double Utils::distanceSquared(double x1, double y1, double x2, double y2) {
    return (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
}

double Utils::distanceRects(double x1, double y1, double w1, double h1, double x2, double y2, double w2, double h2) {
    // Touching edges do not count as overlap, but the gap worked out below is then 0 all the same.
    // Overlap on one axis leaves a straight gap on the other; with none, the nearest corners are
    // measured: 10 by 10 rectangles at (0, 0) and (13, 14) give (10, 10) to (13, 14), which is 5.
    bool overlapX = x1 < x2 + w2 && x2 < x1 + w1;
    bool overlapY = y1 < y2 + h2 && y2 < y1 + h1;
    if (overlapX) {
        if (overlapY) return 0;
        return y1 > y2 ? y1 - (y2 + h2) : y2 - (y1 + h1);
    }
    if (overlapY) return x1 > x2 ? x1 - (x2 + w2) : x2 - (x1 + w1);
    if (x1 > x2) return y1 > y2 ? distance(x1, y1, x2 + w2, y2 + h2) : distance(x1, y1 + h1, x2 + w2, y2);
    return y1 > y2 ? distance(x1 + w1, y1, x2, y2 + h2) : distance(x1 + w1, y1 + h1, x2, y2);
}

double Utils::distanceRectPoint(double px, double py, double rx, double ry, double rw, double rh) {
    bool inX = px >= rx && px <= rx + rw;
    bool inY = py >= ry && py <= ry + rh;
    if (inX) {
        if (inY) return 0;
        return py > ry ? py - (ry + rh) : ry - py;
    }
    if (inY) return px > rx ? px - (rx + rw) : rx - px;
    // Positions within either span are already dealt with, so px > rx here means beyond the right
    // edge, and py > ry beyond the bottom one.
    if (px > rx) return py > ry ? distance(px, py, rx + rw, ry + rh) : distance(px, py, rx + rw, ry);
    return py > ry ? distance(px, py, rx, ry + rh) : distance(px, py, rx, ry);
}

// ---- colour channels ----

int Utils::getColorRGB(int r, int g, int b) {
    return int(std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b));
}
int Utils::getRed(int color) { return int((std::uint32_t(color) >> 16) & 0xFF); }
int Utils::getGreen(int color) { return int((std::uint32_t(color) >> 8) & 0xFF); }
int Utils::getBlue(int color) { return int(std::uint32_t(color) & 0xFF); }
// Adds one to the top byte, so that a top byte of FF wraps to 00: 0xFF102030 becomes 0x102030.
int Utils::convertColor(int color) { return color < 0 ? int(std::uint32_t(color) + 0x1000000u) : color; }

int Utils::colorLerp(int from, int to, double t) {
    if (t <= 0) return from;
    if (t >= 1) return to;
    std::uint32_t f = std::uint32_t(from), g = std::uint32_t(to), out = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        int a = int((f >> shift) & 0xFF), b = int((g >> shift) & 0xFF);
        // With t between 0 and 1 the change is no larger than the gap, so a + d stays within 0 to
        // 255 and cannot spill into the next channel: 0x10 to 0x20 at 0.5 gives 0x18. A NaN t
        // passes both tests above and ends up returning `from`.
        int d = base::truncateToInt(double(b - a) * t);  // a NaN t gives 0
        out |= std::uint32_t(a + d) << shift;
    }
    return int(out);
}

}  // namespace trelvox::utils
