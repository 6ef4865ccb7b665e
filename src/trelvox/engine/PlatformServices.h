#pragma once

#include <memory>
#include <set>
#include <string>

#include "trelvox/base/Value.h"

namespace trelvox::engine {

// The scripting API's operations for outside game services and device
// features (web portals, game-service sign-in, achievements, leaderboards,
// ads, alerts, vibration, the on-screen keyboard, the icon badge). This
// platform has none of them: each answers at once what an absent service
// answers, reaches nothing, and traces its name the first time it is called.
class PlatformServices {
public:
    static void newgroundsShowAd();
    static void newgroundsSetMedalPosition(int32_t x, int32_t y);
    static void newgroundsUnlockMedal(const std::string& medal);
    static void newgroundsSubmitScore(const std::string& board, double value);
    static void newgroundsShowScore(const std::string& board);
    static void newgroundsHelper(const base::Value& event);
    static void kongregateInitAPI();
    static void kongregateSubmitStat(const std::string& name, double value);
    static bool kongregateIsGuest();
    static std::string kongregateGetUsername();
    static int32_t kongregateGetUserID();
    static void initGooglePlayGames();
    static void stopGooglePlayGames();
    static bool getGPGConnectionInfo(int32_t info);
    static void showGPGAchievements();
    static void showGPGLeaderboards();
    static void showGPGLeaderboard(const std::string& id);
    static void showGPGQuests();
    static void unlockGPGAchievement(const std::string& id);
    static void incrementGPGAchievement(const std::string& id, int32_t steps);
    static void submitGPGScore(const std::string& id, int32_t score);
    static void updateGPGEvent(const std::string& id, int32_t steps);
    // A new list on every call: a caller may fill the one it got.
    static base::ListRef getCompletedGPGQuests();
    static void gameCenterInitialize();
    static bool gameCenterIsAuthenticated();
    static std::string gameCenterGetPlayerName();
    static std::string gameCenterGetPlayerID();
    static void gameCenterShowLeaderboard(const std::string& id);
    static void gameCenterShowAchievements();
    static void gameCenterSubmitScore(double score, const std::string& id);
    static void gameCenterSubmitAchievement(const std::string& id, double percent);
    static void gameCenterResetAchievements();
    static void gameCenterShowBanner(const std::string& title, const std::string& message);
    static void showAlert(const std::string& title, const std::string& message);
    static void vibrate(double seconds);
    static void showKeyboard();
    static void hideKeyboard();
    static void setKeyboardText(const std::string& text);
    static void setIconBadgeNumber(int32_t n);
    static std::string gameURL();

    // The names traced so far; a reset traces each once more.
    static void resetStatics() { traced_.clear(); }

private:
    static void absent(const char* name);
    static inline std::set<std::string> traced_;
};

}  // namespace trelvox::engine
