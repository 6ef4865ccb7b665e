/*
 * Answers scripting calls for outside game services and device features with fixed results. Every
 * operation passes its own name to one shared helper, which traces a name only if it isn't yet in
 * the static set. Operations with a result then return a neutral value that a script can use
 * without a special case. Apart from that set no state is kept, so calls can come in any order and
 * don't affect each other's results.
 */
#include "trelvox/engine/PlatformServices.h"

#include "trelvox/base/Trace.h"

namespace trelvox::engine {

// The set's insert reports whether the name was new, so one lookup both tests and records it.
// Names are stored as strings and compared by content, not by pointer. Three calls to vibrate
// leave one trace, "vibrate: this platform has no such service."
void PlatformServices::absent(const char* name) {
    if (traced_.insert(name).second) TRACE(std::string(name) + ": this platform has no such service.");
}

// The literal is both the traced text and the key in the set, so it has to be kept equal to the
// method's name by hand; two methods sharing a literal would share a single trace.
void PlatformServices::newgroundsShowAd() { absent("newgroundsShowAd"); }
void PlatformServices::newgroundsSetMedalPosition(int32_t, int32_t) { absent("newgroundsSetMedalPosition"); }
void PlatformServices::newgroundsUnlockMedal(const std::string&) { absent("newgroundsUnlockMedal"); }
// Parameters are left unnamed because the values are dropped: a score is neither stored nor queued
// for later.
void PlatformServices::newgroundsSubmitScore(const std::string&, double) { absent("newgroundsSubmitScore"); }
void PlatformServices::newgroundsShowScore(const std::string&) { absent("newgroundsShowScore"); }
void PlatformServices::newgroundsHelper(const base::Value&) { absent("newgroundsHelper"); }
void PlatformServices::kongregateInitAPI() { absent("kongregateInitAPI"); }
void PlatformServices::kongregateSubmitStat(const std::string&, double) { absent("kongregateSubmitStat"); }
// Agrees with the two answers below: a script that checks for a guest sees true, the name "Guest"
// and the ID 0.
bool PlatformServices::kongregateIsGuest() {
    absent("kongregateIsGuest");
    return true;
}
std::string PlatformServices::kongregateGetUsername() {
    absent("kongregateGetUsername");
    return "Guest";
}
int32_t PlatformServices::kongregateGetUserID() {
    absent("kongregateGetUserID");
    return 0;
}
void PlatformServices::initGooglePlayGames() { absent("initGooglePlayGames"); }
void PlatformServices::stopGooglePlayGames() { absent("stopGooglePlayGames"); }
// False for every info code, as the argument isn't looked at.
bool PlatformServices::getGPGConnectionInfo(int32_t) {
    absent("getGPGConnectionInfo");
    return false;
}
void PlatformServices::showGPGAchievements() { absent("showGPGAchievements"); }
void PlatformServices::showGPGLeaderboards() { absent("showGPGLeaderboards"); }
void PlatformServices::showGPGLeaderboard(const std::string&) { absent("showGPGLeaderboard"); }
void PlatformServices::showGPGQuests() { absent("showGPGQuests"); }
void PlatformServices::unlockGPGAchievement(const std::string&) { absent("unlockGPGAchievement"); }
void PlatformServices::incrementGPGAchievement(const std::string&, int32_t) { absent("incrementGPGAchievement"); }
void PlatformServices::submitGPGScore(const std::string&, int32_t) { absent("submitGPGScore"); }
void PlatformServices::updateGPGEvent(const std::string&, int32_t) { absent("updateGPGEvent"); }
// An empty list rather than a null reference, so a script can take its length or loop over it
// directly.
base::ListRef PlatformServices::getCompletedGPGQuests() {
    absent("getCompletedGPGQuests");
    return std::make_shared<base::ValueList>();
}
void PlatformServices::gameCenterInitialize() { absent("gameCenterInitialize"); }
// Stays false even after gameCenterInitialize, which records nothing but its name; a script that
// waits for true would wait forever.
bool PlatformServices::gameCenterIsAuthenticated() {
    absent("gameCenterIsAuthenticated");
    return false;
}
std::string PlatformServices::gameCenterGetPlayerName() {
    absent("gameCenterGetPlayerName");
    return "None";
}
std::string PlatformServices::gameCenterGetPlayerID() {
    absent("gameCenterGetPlayerID");
    return "None";
}
void PlatformServices::gameCenterShowLeaderboard(const std::string&) { absent("gameCenterShowLeaderboard"); }
void PlatformServices::gameCenterShowAchievements() { absent("gameCenterShowAchievements"); }
void PlatformServices::gameCenterSubmitScore(double, const std::string&) { absent("gameCenterSubmitScore"); }
void PlatformServices::gameCenterSubmitAchievement(const std::string&, double) {
    absent("gameCenterSubmitAchievement");
}
void PlatformServices::gameCenterResetAchievements() { absent("gameCenterResetAchievements"); }
void PlatformServices::gameCenterShowBanner(const std::string&, const std::string&) { absent("gameCenterShowBanner"); }
// Returns without waiting for anyone to dismiss an alert, so the script's next step runs at once.
void PlatformServices::showAlert(const std::string&, const std::string&) { absent("showAlert"); }
void PlatformServices::vibrate(double) { absent("vibrate"); }
// No visible or hidden state is kept, so showing and hiding need not be paired.
void PlatformServices::showKeyboard() { absent("showKeyboard"); }
void PlatformServices::hideKeyboard() { absent("hideKeyboard"); }
void PlatformServices::setKeyboardText(const std::string&) { absent("setKeyboardText"); }
void PlatformServices::setIconBadgeNumber(int32_t) { absent("setIconBadgeNumber"); }
std::string PlatformServices::gameURL() {
    absent("gameURL");
    return "";
}

}  // namespace trelvox::engine
