// Every board of the game the build writes, played from its intro to its end
// with the mouse by a player who remembers every card (it reads each card's
// character) and heals the infected cards first: each board is won at its
// target, on three seeds of the random source.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "BoardPlayer.h"
#include "game/scripts/level/LevelManager.h"
#include "support/CompiledGame.h"
#include "trelvox/behavior/Script.h"

namespace {

using game::testing::BoardPlayer;
using game::testing::kCloseHelp;
using game::testing::kOkButton;
using trelvox::engine::ActorPtr;

// The boards' scenes, level 0 to 36.
const int kScenes[] = {80,  81,  82,  83,  84,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  100, 101,
                       105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122};
const std::uint64_t kSeeds[] = {1, 7, 2024};

// The played scenes are the game's boards, none left out.
TEST(BoardsPlayed, AreTheGamesBoards) {
    game::testing::CompiledGame game;
    std::vector<int> boards;
    for (const auto& [id, header] : game.model().scenes)
        if (game.has(game.scene(id)->behaviorValues, "Board_LevelManager")) boards.push_back(id);
    EXPECT_EQ(boards, std::vector<int>(std::begin(kScenes), std::end(kScenes)));
}

// Cut short, the memorising leaves no timed turn-down behind: the last card
// shown, turned by the player as soon as the board opens, stays face up as
// the first card of the turn, a second click on it is refused, and the board
// is still played to its end.
TEST(BoardsPlayed, ACutShortMemorisingLeavesNoCardToPairWithItself) {
    BoardPlayer p(80, 1);
    p.run.wait(300);
    ActorPtr ok = p.first(kOkButton);
    ASSERT_TRUE(ok);
    p.clickOn(ok);
    auto show = p.scene<game::scripts::CardsShow>("Board_CardsShow");
    ASSERT_TRUE(show);
    std::vector<ActorPtr> shown;  // in the order they turned face up
    const auto allUp = [&] {
        for (const ActorPtr& c : p.onBoard()) {
            if (p.turn(c)->_CardStatus != 0 && std::find(shown.begin(), shown.end(), c) == shown.end())
                shown.push_back(c);
            if (p.turn(c)->_CardStatus != 1) return false;
        }
        return show->_InAnimation;
    };
    // The help is closed once: a later release would cut the phase short.
    bool helpClosed = false;
    for (int t = 0; t < 20000 && !allUp(); t += 10) {
        if (ActorPtr close = p.first(kCloseHelp); close && !helpClosed) {
            p.run.wait(1500);
            p.clickOn(close);
            helpClosed = true;
        }
        p.run.wait(10);
    }
    ASSERT_TRUE(allUp()) << "the cards were never all shown: " << shown.size() << " shown," << p.describe()
                         << (show->_InAnimation ? " in the phase" : "");
    // The click beside the cards cuts the phase short.
    p.run.clickAt(248, 472);
    ASSERT_TRUE(p.waitReady(8000)) << "the board never opened:" << p.describe();

    // The last card shown that can make a pair now.
    ActorPtr last, twin;
    for (auto it = shown.rbegin(); it != shown.rend() && !last; ++it) {
        if (p.infection(*it)->_Infected) continue;
        for (const ActorPtr& d : p.onBoard())
            if (d != *it && !p.infection(d)->_Infected && p.turn(d)->_CharacType == p.turn(*it)->_CharacType) {
                last = *it;
                twin = d;
            }
    }
    ASSERT_TRUE(last);
    auto selection = p.scene<game::scripts::CardSelection>("Board_CardSelection");
    p.click(last);
    // Past the time it was shown for: it is still face up, the first card.
    p.run.wait(3500);
    EXPECT_EQ(p.turn(last)->_CardStatus, 1) << "turned face down by the memorising";
    EXPECT_EQ(selection->_FirstCard, last);
    p.click(last);
    p.run.wait(400);
    EXPECT_EQ(selection->_MemoryCardsStatus, 1) << "the card was taken as its own pair";
    p.click(twin);
    ASSERT_TRUE(p.waitFor([&] { return p.onBoard().empty() || p.ready(); }, 8000));
    EXPECT_FALSE(p.turn(last)->_OnBoard);
    EXPECT_FALSE(p.turn(twin)->_OnBoard);

    ASSERT_EQ(p.playTheRest(), "");
    EXPECT_TRUE(p.waitFor([&] { return BoardPlayer::state() == "victoire"; }, 5000)) << "the board never ended";
}

// One board on one seed a case, so that the cases run side by side.
class BoardsPlay : public ::testing::TestWithParam<std::tuple<int, std::uint64_t>> {};

TEST_P(BoardsPlay, ThePerfectMemoryWinsAtTheTarget) {
    const auto [scene, seed] = GetParam();
    BoardPlayer p(scene, seed);
    ASSERT_TRUE(p.start()) << "the board never opened";
    ASSERT_EQ(p.playTheRest(), "");
    ASSERT_TRUE(p.waitFor([&] { return BoardPlayer::state() != "defaite"; }, 5000)) << "the board never ended";
    auto lm = p.scene<game::scripts::LevelManager>("Board_LevelManager");
    ASSERT_TRUE(lm);
    EXPECT_GE(lm->_ScoreReal, lm->_TargetScore);
    EXPECT_EQ(BoardPlayer::state(), "victoire");
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, BoardsPlay,
                         ::testing::Combine(::testing::ValuesIn(kScenes), ::testing::ValuesIn(kSeeds)),
                         [](const auto& info) {
                             return "Scene" + std::to_string(std::get<0>(info.param)) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
