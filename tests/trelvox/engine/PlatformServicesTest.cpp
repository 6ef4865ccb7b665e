// The outside services this platform lacks answer at once, as an absent
// service does, and say so once each.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/TraceCapture.h"
#include "trelvox/engine/PlatformServices.h"

namespace trelvox::testing {
namespace {

using base::Value;
using engine::PlatformServices;

// Runs one table of cases through one loop. Each lambda turns its call's result, or the lack of
// one, into a Value, so void, bool, int and string calls are all checked by the same code. The
// loop makes every call twice: the first checks the answer and the message, the second checks that
// the answer stays the same and that no further message comes.
TEST(PlatformServicesTest, EveryCallAnswersAsAnAbsentServiceAndTracesOnce) {
    using S = PlatformServices;
    struct Case {
        // Used both as the failure label and as the start of the expected message, so it must be
        // spelled exactly as the service traces it.
        const char* name;
        // The lambdas capture nothing, so a case depends only on the static state of
        // PlatformServices.
        std::function<Value()> call;
        // Where this is null, the lambda's own Value() is what gets compared, so the trace check
        // is what tests such a case.
        Value answer;  // null for the calls without a result
    } cases[] = {
        {"newgroundsShowAd",
         [] {
             S::newgroundsShowAd();
             return Value();
         },
         Value()},
        {"newgroundsSetMedalPosition",
         [] {
             // The arguments here and in the cases below are arbitrary. The expected message is
             // built from the name alone, so an argument that leaked into the trace would fail the
             // comparison.
             S::newgroundsSetMedalPosition(1, 2);
             return Value();
         },
         Value()},
        {"newgroundsUnlockMedal",
         [] {
             S::newgroundsUnlockMedal("m");
             return Value();
         },
         Value()},
        {"newgroundsSubmitScore",
         [] {
             S::newgroundsSubmitScore("b", 3.5);
             return Value();
         },
         Value()},
        {"newgroundsShowScore",
         [] {
             S::newgroundsShowScore("b");
             return Value();
         },
         Value()},
        {"newgroundsHelper",
         [] {
             S::newgroundsHelper(Value());
             return Value();
         },
         Value()},
        {"kongregateInitAPI",
         [] {
             // Runs before the kongregateIsGuest case with no reset between them, so the player
             // must still be a guest after the API has been initialised.
             S::kongregateInitAPI();
             return Value();
         },
         Value()},
        {"kongregateSubmitStat",
         [] {
             S::kongregateSubmitStat("s", 1);
             return Value();
         },
         Value()},
        {"kongregateIsGuest", [] { return Value(S::kongregateIsGuest()); }, Value(true)},
        {"kongregateGetUsername", [] { return Value(S::kongregateGetUsername()); }, Value(std::string("Guest"))},
        {"kongregateGetUserID", [] { return Value(S::kongregateGetUserID()); }, Value(0)},
        {"initGooglePlayGames",
         [] {
             S::initGooglePlayGames();
             return Value();
         },
         Value()},
        {"stopGooglePlayGames",
         [] {
             // Follows initGooglePlayGames in the table, so getGPGConnectionInfo is asked after
             // both a start and a stop and must still answer false.
             S::stopGooglePlayGames();
             return Value();
         },
         Value()},
        {"getGPGConnectionInfo", [] { return Value(S::getGPGConnectionInfo(0)); }, Value(false)},
        {"showGPGAchievements",
         [] {
             S::showGPGAchievements();
             return Value();
         },
         Value()},
        {"showGPGLeaderboards",
         [] {
             S::showGPGLeaderboards();
             return Value();
         },
         Value()},
        {"showGPGLeaderboard",
         [] {
             S::showGPGLeaderboard("l");
             return Value();
         },
         Value()},
        {"showGPGQuests",
         [] {
             S::showGPGQuests();
             return Value();
         },
         Value()},
        {"unlockGPGAchievement",
         [] {
             S::unlockGPGAchievement("a");
             return Value();
         },
         Value()},
        {"incrementGPGAchievement",
         [] {
             S::incrementGPGAchievement("a", 2);
             return Value();
         },
         Value()},
        {"submitGPGScore",
         [] {
             S::submitGPGScore("l", 9);
             return Value();
         },
         Value()},
        {"updateGPGEvent",
         [] {
             S::updateGPGEvent("e", 1);
             return Value();
         },
         Value()},
        {"getCompletedGPGQuests", [] { return Value(int(S::getCompletedGPGQuests()->size())); }, Value(0)},
        {"gameCenterInitialize",
         [] {
             // The gameCenterIsAuthenticated case comes later in the same run, so it also shows
             // that initialising signs nobody in.
             S::gameCenterInitialize();
             return Value();
         },
         Value()},
        {"gameCenterIsAuthenticated", [] { return Value(S::gameCenterIsAuthenticated()); }, Value(false)},
        {"gameCenterGetPlayerName", [] { return Value(S::gameCenterGetPlayerName()); }, Value(std::string("None"))},
        {"gameCenterGetPlayerID", [] { return Value(S::gameCenterGetPlayerID()); }, Value(std::string("None"))},
        {"gameCenterShowLeaderboard",
         [] {
             S::gameCenterShowLeaderboard("l");
             return Value();
         },
         Value()},
        {"gameCenterShowAchievements",
         [] {
             S::gameCenterShowAchievements();
             return Value();
         },
         Value()},
        {"gameCenterSubmitScore",
         [] {
             S::gameCenterSubmitScore(5, "l");
             return Value();
         },
         Value()},
        {"gameCenterSubmitAchievement",
         [] {
             S::gameCenterSubmitAchievement("a", 50);
             return Value();
         },
         Value()},
        {"gameCenterResetAchievements",
         [] {
             S::gameCenterResetAchievements();
             return Value();
         },
         Value()},
        {"gameCenterShowBanner",
         [] {
             S::gameCenterShowBanner("t", "m");
             return Value();
         },
         Value()},
        {"showAlert",
         [] {
             S::showAlert("t", "m");
             return Value();
         },
         Value()},
        {"vibrate",
         [] {
             S::vibrate(0.5);
             return Value();
         },
         Value()},
        {"showKeyboard",
         [] {
             S::showKeyboard();
             return Value();
         },
         Value()},
        {"hideKeyboard",
         [] {
             S::hideKeyboard();
             return Value();
         },
         Value()},
        {"setKeyboardText",
         [] {
             S::setKeyboardText("x");
             return Value();
         },
         Value()},
        {"setIconBadgeNumber",
         [] {
             S::setIconBadgeNumber(3);
             return Value();
         },
         Value()},
        {"gameURL", [] { return Value(S::gameURL()); }, Value(std::string(""))},
    };
    // Needed because a call traces only once: a service already called by an earlier test in this
    // process would otherwise stay silent, and its case would find no message. It is done once,
    // before the loop, so state carries over from case to case in table order.
    PlatformServices::resetStatics();
    TraceCapture trace;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the messages of the case before, so the counts below belong to this call alone.
        trace.clear();
        const Value first = c.call();
        EXPECT_TRUE(first.equals(c.answer)) << first.toString();
        // Compares the whole list, so a missing, a second or a differently worded message fails.
        // For vibrate the list must be exactly "vibrate: this platform has no such service."
        EXPECT_EQ(trace.messages(),
                  (std::vector<std::string>{std::string(c.name) + ": this platform has no such service."}));
        // The trace is deliberately not cleared before this second call: the one message from the
        // first call is still held, so a repeated trace would make the size below 2.
        EXPECT_TRUE(c.call().equals(c.answer));
        EXPECT_EQ(trace.messages().size(), 1u) << "traced once";
    }
}

// Guards against a shared list: what one caller adds to its result must not show up in the next
// caller's.
TEST(PlatformServicesTest, CompletedQuestsAreANewListEachTime) {
    auto a = PlatformServices::getCompletedGPGQuests();
    // The first list stays alive in a while the second is fetched, so a list handed out twice
    // would come back with this one entry and not be empty.
    a->push_back(base::Value(std::string("filled")));
    EXPECT_TRUE(PlatformServices::getCompletedGPGQuests()->empty());
}

}  // namespace
}  // namespace trelvox::testing
