/*
 * Changes numbers over time from one process-wide pair of lists: the running tweens and those that
 * have ended since the last step began. A typed tween stores its end points and calls _tween,
 * which resets the state and lists it; TweenManager::update then advances it, and
 * TweenObject::update recomputes the value before running the callbacks. A callback may restart,
 * cancel or destroy the very tween that runs it, so a flag on the stack and a start counter are
 * checked afterwards. The lists hold bare pointers, which the destructor takes out.
 */
#include "trelvox/utils/motion/Tween.h"

#include <algorithm>
#include <cmath>

namespace trelvox::utils::motion {

namespace {

struct Lists {
    std::vector<TweenObject*> active;
    std::vector<TweenObject*> finished;
    // Begins at 1 while a tween's own copy begins at 0, so a tween that was never listed cannot
    // match it.
    std::uint64_t generation = 1;
};

Lists& lists() {
    static Lists l;
    return l;
}

}  // namespace

// ---- TweenObject ----

TweenObject::~TweenObject() {
    // Tells the innermost call still running a callback of this tween that the object is gone; the
    // flag lives in that call's frame.
    if (destroyed_) *destroyed_ = true;
    TweenManager::forget(*this);
}

bool TweenObject::listed() const { return activeIndex_ >= 0 && listGeneration_ == lists().generation; }

void TweenObject::_tween(const EasingFunction* e, std::int32_t d) {
    easing = e ? e : &Easing::linear;
    duration = d;
    // A tween restarted from its own completion callback is no longer active
    // but still listed; it keeps its one place.
    if (!listed()) TweenManager::markActive(*this);
    ++starts_;
    time = 0;
    active = true;
    paused = false;
    updated = false;
    finished = false;
    // With a duration of 1, finish moves time from 0 to 1 and ratio() gives 1/1; a duration left
    // at 0 would divide 0 by 0.
    if (d == 0) {
        duration = 1;
        TweenManager::finish(*this);
    }
}

void TweenObject::update(std::int32_t elapsed) {
    if (paused) return;
    // Summed in 64 bits because time plus a large step can pass the 32-bit range, then held at the
    // end: time 90 plus 30 in a duration of 100 gives 100.
    std::int64_t t = std::int64_t(time) + elapsed;
    time = std::int32_t(std::min<std::int64_t>(t, duration));
    updateValue();
    updated = true;
    bool gone = false;
    bool* outer = destroyed_;
    destroyed_ = &gone;
    // Runs on a return and on a throw alike. A tween that is gone must not be written to, so the
    // news passes to the enclosing call's flag instead.
    struct Restore {
        TweenObject* self;
        bool* outer;
        bool* gone;
        ~Restore() {
            if (!*gone)
                self->destroyed_ = outer;
            else if (outer)
                *outer = true;
        }
    } restore{this, outer, &gone};
    if (time == duration) {
        // Set before the callbacks, so that a restart made in one of them, which sets active and
        // clears finished, is not overwritten afterwards.
        active = false;
        finished = true;
        if (onUpdate) onUpdate();
        if (gone) return;
        if (onComplete) onComplete();
    } else if (onUpdate) {
        onUpdate();
    }
}

// ---- the value tweens ----

TweenTimer& TweenTimer::tween(std::int32_t d) {
    _tween(&Easing::linear, d);
    return *this;
}

TweenFloat& TweenFloat::tween(double s, double e, const EasingFunction* curve, std::int32_t d) {
    startValue = s;
    endValue = e;
    value = s;
    _tween(curve, d);
    return *this;
}

void TweenFloat::updateValue() {
    double e = easing->apply(ratio());
    value = startValue * (1 - e) + endValue * e;
}

TweenFloat2& TweenFloat2::tween(double s1, double e1, double s2, double e2, const EasingFunction* curve,
                                std::int32_t d) {
    startValue1 = s1;
    endValue1 = e1;
    value1 = s1;
    startValue2 = s2;
    endValue2 = e2;
    value2 = s2;
    _tween(curve, d);
    return *this;
}

void TweenFloat2::updateValue() {
    double e = easing->apply(ratio());
    value1 = startValue1 * (1 - e) + endValue1 * e;
    value2 = startValue2 * (1 - e) + endValue2 * e;
}

// ---- TweenManager ----

const std::vector<TweenObject*>& TweenManager::activeObjects() { return lists().active; }
const std::vector<TweenObject*>& TweenManager::finishedObjects() { return lists().finished; }

void TweenManager::resetStatics() {
    Lists& l = lists();
    l.active = {};
    l.finished = {};
    ++l.generation;  // tweens of the old lists no longer count as listed
}

void TweenManager::markActive(TweenObject& t) {
    Lists& l = lists();
    // A tween has one place in the list: a second entry would not be unlisted
    // when the tween goes and would be advanced after its end.
    if (t.listed()) return;
    t.activeIndex_ = std::ptrdiff_t(l.active.size());
    t.listGeneration_ = l.generation;
    l.active.push_back(&t);
}

void TweenManager::removeActiveAt(std::size_t p) {
    auto& a = lists().active;
    // The last tween fills the hole, so order is not kept: removing B from A, B, C, D leaves A, D,
    // C, with D's index now 1.
    a[p]->activeIndex_ = -1;
    if (p + 1 != a.size()) {
        a[p] = a.back();
        a[p]->activeIndex_ = std::ptrdiff_t(p);
    }
    a.pop_back();
}

void TweenManager::cancel(TweenObject& t) {
    if (!t.listed()) return;
    t.active = t.paused = t.updated = t.finished = false;
    removeActiveAt(std::size_t(t.activeIndex_));
}

void TweenManager::cancelActive(std::initializer_list<TweenObject*> tweens) {
    for (TweenObject* t : tweens)
        if (t && t->active) cancel(*t);
}

void TweenManager::finish(TweenObject& t) {
    if (!t.listed()) return;
    std::uint64_t starts = t.starts_;
    bool gone = false;
    bool* outer = t.destroyed_;
    t.destroyed_ = &gone;
    // Whatever a callback throws, a tween that reached its end leaves the
    // running list, so it never completes a second time.
    auto settle = [&] {
        if (gone) {
            if (outer) *outer = true;
            return;
        }
        t.destroyed_ = outer;
        // A tween started again from its own callbacks stays listed and runs on.
        if (t.starts_ != starts || !t.listed()) return;
        removeActiveAt(std::size_t(t.activeIndex_));
        lists().finished.push_back(&t);
    };
    try {
        t.update(std::int32_t(std::int64_t(t.duration) - t.time));
    } catch (...) {
        settle();
        throw;
    }
    settle();
}

void TweenManager::update(std::int32_t elapsed) {
    Lists& l = lists();
    for (std::size_t n = l.finished.size(); n > 0; --n) {
        TweenObject* t = l.finished.back();
        l.finished.pop_back();
        t->updated = false;
    }
    std::size_t n = l.active.size();
    // Walks from the back, so the entry that moves into p when the tween there ends comes from
    // behind the walk.
    for (std::size_t p = n; p-- > 0;) {
        // Callbacks may have shortened the list behind the walk.
        if (p >= l.active.size()) continue;
        TweenObject* t = l.active[p];
        bool gone = false;
        bool* outer = t->destroyed_;
        t->destroyed_ = &gone;
        auto settle = [&] {
            if (gone) return;
            t->destroyed_ = outer;
            if (t->finished && t->listed()) {
                removeActiveAt(std::size_t(t->activeIndex_));
                l.finished.push_back(t);
            }
        };
        try {
            t->update(elapsed);
        } catch (...) {
            settle();
            throw;
        }
        settle();
    }
}

std::shared_ptr<TweenTimer> TweenManager::timer(std::int32_t d) {
    auto t = std::make_shared<TweenTimer>();
    t->tween(d);
    return t;
}

void TweenManager::forget(TweenObject& t) {
    if (t.listed()) removeActiveAt(std::size_t(t.activeIndex_));
    auto& f = lists().finished;
    f.erase(std::remove(f.begin(), f.end(), &t), f.end());
}

std::int32_t tweenMilliseconds(double seconds) {
    const double ms = std::trunc(seconds * 1000);
    // Tested first because clamp passes NaN through, and converting NaN to an integer is
    // undefined. The bounds guard the same conversion: 3,000,000 seconds is 3,000,000,000 ms and
    // becomes 2147483647.
    if (std::isnan(ms)) return 0;
    return std::int32_t(std::clamp(ms, -2147483648.0, 2147483647.0));
}

}  // namespace trelvox::utils::motion
