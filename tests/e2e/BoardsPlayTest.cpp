// Every board of the game the build writes, played from its intro to its end
// with the mouse by a player who remembers every card (it reads each card's
// character) and heals the infected cards first: each board is won at its
// target, on three seeds of the random source.
#include <gtest/gtest.h>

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

// One board on one seed a case, so that the cases run side by side.
class BoardsPlay : public ::testing::TestWithParam<std::tuple<int, std::uint64_t>> {};

TEST_P(BoardsPlay, ThePerfectMemoryWinsAtTheTarget) {
    const auto [scene, seed] = GetParam();
    BoardPlayer p(scene, seed);
    ASSERT_TRUE(p.start()) << "the board never opened";
    std::string why;
    ASSERT_TRUE(p.clear(why)) << why;
    const auto state = [] { return trelvox::behavior::Script::getGameAttribute("Etat").toString(); };
    ASSERT_TRUE(p.waitFor([&] { return state() != "defaite"; }, 5000)) << "the board never ended";
    auto lm = p.scene<game::scripts::LevelManager>("Board_LevelManager");
    ASSERT_TRUE(lm);
    EXPECT_GE(lm->_ScoreReal, lm->_TargetScore);
    EXPECT_EQ(state(), "victoire");
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, BoardsPlay,
                         ::testing::Combine(::testing::ValuesIn(kScenes), ::testing::ValuesIn(kSeeds)),
                         [](const auto& info) {
                             return "Scene" + std::to_string(std::get<0>(info.param)) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
