#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "trelvox/utils/motion/Easing.h"

namespace trelvox::utils::motion {

class TweenManager;

// A script's duration in seconds as the whole milliseconds a tween runs:
// truncated toward zero, NaN as 0, held to the tween's range.
std::int32_t tweenMilliseconds(double seconds);

// A number (or nothing, for a timer) changed over whole milliseconds. Owners
// create and keep their tweens; the manager only lists the running ones, and a
// tween unlists itself when it is destroyed.
class TweenObject {
public:
    using Callback = std::function<void()>;

    TweenObject() = default;
    virtual ~TweenObject();
    TweenObject(const TweenObject&) = delete;
    TweenObject& operator=(const TweenObject&) = delete;

    const EasingFunction* easing = nullptr;
    std::int32_t time = 0;
    std::int32_t duration = 0;
    bool active = false;
    bool paused = false;
    bool updated = false;
    bool finished = false;
    Callback onUpdate;
    Callback onComplete;

    // The common start: a null easing is linear; a zero duration completes
    // inside the call.
    void _tween(const EasingFunction* easing, std::int32_t duration);
    // One advance; called by the manager.
    void update(std::int32_t elapsed);
    virtual void updateValue() {}

    TweenObject& doOnUpdate(Callback fn) {
        onUpdate = std::move(fn);
        return *this;
    }
    TweenObject& doOnComplete(Callback fn) {
        onComplete = std::move(fn);
        return *this;
    }

    // True while the tween is in the manager's running list.
    bool listed() const;

protected:
    double ratio() const { return double(time) / double(duration); }

private:
    friend class TweenManager;
    std::ptrdiff_t activeIndex_ = -1;  // position in the running list, -1 when not there
    std::uint64_t listGeneration_ = 0;
    std::uint64_t starts_ = 0;   // counts starts, to see a restart from a callback
    bool* destroyed_ = nullptr;  // set while a callback of this tween runs
};

class TweenTimer : public TweenObject {
public:
    TweenTimer& tween(std::int32_t duration);
};

class TweenFloat : public TweenObject {
public:
    double startValue = 0;
    double endValue = 0;
    double value = 0;

    TweenFloat& tween(double startValue, double endValue, const EasingFunction* easing, std::int32_t duration);
    void updateValue() override;
};

class TweenFloat2 : public TweenObject {
public:
    double startValue1 = 0;
    double endValue1 = 0;
    double value1 = 0;
    double startValue2 = 0;
    double endValue2 = 0;
    double value2 = 0;

    TweenFloat2& tween(double startValue1, double endValue1, double startValue2, double endValue2,
                       const EasingFunction* easing, std::int32_t duration);
    void updateValue() override;
};

// The running tweens of the process, advanced by the engine step.
class TweenManager {
public:
    TweenManager() = delete;

    static void resetStatics();
    // Lists the tween; one listed already keeps its one place.
    static void markActive(TweenObject& tween);
    static void cancel(TweenObject& tween);
    // Cancels those of the tweens that are active, in order; idle ones are left alone.
    static void cancelActive(std::initializer_list<TweenObject*> tweens);
    static void finish(TweenObject& tween);
    static void update(std::int32_t elapsed);
    [[nodiscard]] static std::shared_ptr<TweenTimer> timer(std::int32_t duration);

    static const std::vector<TweenObject*>& activeObjects();
    static const std::vector<TweenObject*>& finishedObjects();

private:
    friend class TweenObject;
    static void removeActiveAt(std::size_t p);
    static void forget(TweenObject& tween);
};

}  // namespace trelvox::utils::motion
