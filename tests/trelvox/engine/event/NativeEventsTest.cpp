// Native events reach the listeners of their family and kind, on the main
// loop, whatever thread posted them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "trelvox/engine/event/EventMaster.h"
#include "trelvox/engine/event/NativeListener.h"

namespace trelvox::testing {
namespace {

using engine::event::EventMaster;
using engine::event::NativeListener;
using engine::event::TrelvoxEvent;

// A callable that writes what it was called with.
base::Function recorder(std::vector<std::string>& calls) {
    // The vector is captured by reference and must outlive the listener. A call without arguments
    // is written as "()", which tells it apart from one with an empty text.
    return [&calls](const base::ValueList& args) {
        calls.push_back(args.empty() ? "()" : args[0].toString());
        return base::Value();
    };
}

TEST(NativeEventsTest, AListenerRunsForEachEventOfItsFamilyAndKind) {
    EventMaster events;
    std::vector<std::string> calls;
    NativeListener done(EventMaster::TYPE_KEYBOARD, TrelvoxEvent::KEYBOARD_DONE, recorder(calls));
    events.addKeyboardEvent(TrelvoxEvent(TrelvoxEvent::KEYBOARD_SHOW, "shown"));
    events.addKeyboardEvent(TrelvoxEvent(TrelvoxEvent::KEYBOARD_DONE, "a"));
    // The kind matches but the family does not, so the listener must not hear this one.
    events.addGameCenterEvent(TrelvoxEvent(TrelvoxEvent::KEYBOARD_DONE, "other family"));
    events.addKeyboardEvent(TrelvoxEvent(TrelvoxEvent::KEYBOARD_DONE, "b"));
    done.checkEvents(events);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    // Checking does not consume events: the second pass hears "a" and "b" again, making four
    // calls.
    done.checkEvents(events);
    EXPECT_EQ(calls.size(), 4u) << "events stay until cleared";

    // Ads are told without the text.
    calls.clear();
    NativeListener ad(EventMaster::TYPE_ADS, TrelvoxEvent::AD_LOADED, recorder(calls));
    events.addAdEvent(TrelvoxEvent(TrelvoxEvent::AD_LOADED, "ignored"));
    ad.checkEvents(events);
    EXPECT_EQ(calls, (std::vector<std::string>{"()"}));
    EXPECT_EQ(TrelvoxEvent(TrelvoxEvent::AD_LOADED).data1, "");

    calls.clear();
    events.clear();
    ad.checkEvents(events);
    EXPECT_TRUE(calls.empty());
    // Keyboard, game center and ads each got a list when their first event was added. Clearing
    // empties the lists but keeps the entries.
    EXPECT_EQ(events.eventTable.size(), 3u) << "the lists stay";

    // An event a callable adds is reached in the same pass.
    NativeListener chain(EventMaster::TYPE_KEYBOARD, TrelvoxEvent::KEYBOARD_EVENT, [&](const base::ValueList& args) {
        calls.push_back(args[0].toString());
        if (calls.size() < 3) events.addKeyboardEvent(TrelvoxEvent(TrelvoxEvent::KEYBOARD_EVENT, "more"));
        return base::Value();
    });
    events.addKeyboardEvent(TrelvoxEvent(TrelvoxEvent::KEYBOARD_EVENT, "first"));
    chain.checkEvents(events);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "more", "more"}));
}

TEST(NativeEventsTest, PostedEventsWaitForTheMainLoopsDeliveryAndAreDeliveredOnce) {
    EventMaster events;
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<NativeListener>> listeners{std::make_shared<NativeListener>(
        EventMaster::TYPE_GAMECENTER, TrelvoxEvent::GAME_CENTER_READY, recorder(calls))};
    std::thread service([&] {
        for (int i = 0; i < 100; ++i)
            events.post(EventMaster::TYPE_GAMECENTER, TrelvoxEvent(TrelvoxEvent::GAME_CENTER_READY, std::to_string(i)));
    });
    // Joining first makes it safe to read the results here and fixes that the hundred posts come
    // before the delivery.
    service.join();
    EXPECT_TRUE(calls.empty()) << "nothing runs on the posting thread";
    // The result tells whether anything was waiting. Delivered events are gone afterwards, so the
    // second call returns false and runs nothing.
    EXPECT_TRUE(events.deliver(listeners));
    ASSERT_EQ(calls.size(), 100u);
    EXPECT_EQ(calls.front(), "0");
    EXPECT_EQ(calls.back(), "99");
    EXPECT_FALSE(events.deliver(listeners));
    EXPECT_EQ(calls.size(), 100u);

    events.post(EventMaster::TYPE_GAMECENTER, TrelvoxEvent(TrelvoxEvent::GAME_CENTER_READY, "late"));
    // A reset also drops events that were posted but not yet delivered.
    events.reset();
    EXPECT_FALSE(events.deliver(listeners));
}

}  // namespace
}  // namespace trelvox::testing
