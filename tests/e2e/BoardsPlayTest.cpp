// Every board of the game the build writes, played from its intro to its end
// with the mouse by a player who remembers every card (it reads each card's
// character) and heals the infected cards first: each board is won at its
// target, on three seeds of the random source.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/scripts/board/BoardInfection.h"
#include "game/scripts/board/CardInfection.h"
#include "game/scripts/board/CardSelection.h"
#include "game/scripts/board/CardTurnEffect.h"
#include "game/scripts/board/CardsShow.h"
#include "game/scripts/kit/GameHelpers.h"
#include "game/scripts/level/LevelManager.h"
#include "support/CompiledGame.h"
#include "trelvox/behavior/BehaviorManager.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/Actor.h"

namespace {

using game::scripts::isLive;
using game::testing::GameRun;
using trelvox::engine::ActorPtr;

// The boards' scenes, level 0 to 36.
const int kScenes[] = {80,  81,  82,  83,  84,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  100, 101,
                       105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122};
const std::uint64_t kSeeds[] = {1, 7, 2024};
constexpr int kSerious = 3;
constexpr int kOkButton = 101, kCloseHelp = 547;

class Player {
public:
    Player(int scene, std::uint64_t seed) : run(scene, seed) {}

    template <class T>
    std::shared_ptr<T> scene(const std::string& name) {
        auto& m = dynamic_cast<trelvox::behavior::BehaviorManager&>(*run.engine->behaviors);
        auto it = m.cache.find(name);
        return it == m.cache.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second->script);
    }
    template <class T>
    static std::shared_ptr<T> of(const ActorPtr& a, const std::string& name) {
        auto& m = dynamic_cast<trelvox::behavior::BehaviorManager&>(*a->behaviors);
        auto it = m.cache.find(name);
        return it == m.cache.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second->script);
    }
    static std::shared_ptr<game::scripts::CardTurnEffect> turn(const ActorPtr& c) {
        return of<game::scripts::CardTurnEffect>(c, "Card_TurnEffect");
    }
    static std::shared_ptr<game::scripts::CardInfection> infection(const ActorPtr& c) {
        return of<game::scripts::CardInfection>(c, "Card_Infection");
    }

    // The cards still on the board.
    std::vector<ActorPtr> onBoard() {
        std::vector<ActorPtr> out;
        if (auto sel = scene<game::scripts::CardSelection>("Board_CardSelection"); sel && sel->_CardsDisplayed)
            for (const auto& v : *sel->_CardsDisplayed)
                if (auto a = v.as<trelvox::engine::Actor>(); isLive(a) && turn(a)->_OnBoard) out.push_back(a);
        return out;
    }
    bool ready() {
        auto sel = scene<game::scripts::CardSelection>("Board_CardSelection");
        auto show = scene<game::scripts::CardsShow>("Board_CardsShow");
        auto lm = scene<game::scripts::LevelManager>("Board_LevelManager");
        if (!sel || !show || !lm || sel->_MemoryCardsStatus != 0 || show->_InAnimation || !lm->_CanPlayLevelManager ||
            !lm->_PlacementDone)
            return false;
        for (const ActorPtr& c : onBoard())
            if (turn(c)->_CardStatus != 0) return false;
        return true;
    }
    // Waits until the board takes a card, or the time is up.
    bool waitReady(int millis) {
        for (int t = 0; t < millis; t += 10) {
            if (ready()) return true;
            run.wait(10);
        }
        return ready();
    }

    template <class F>
    bool waitFor(F done, int millis) {
        for (int t = 0; t < millis; t += 10) {
            if (done()) return true;
            run.wait(10);
        }
        return done();
    }

    void clickOn(const ActorPtr& a) { run.clickAt(a->getXCenter(), a->getYCenter()); }
    ActorPtr first(int type) {
        auto live = game::scripts::liveActorsOfType(type);
        return live.empty() ? nullptr : live.front();
    }

    // The intro read and its OK pressed, and the help panel that may follow
    // closed once it has come up: then the cards are shown and the board
    // opens.
    bool start() {
        run.wait(300);
        ActorPtr ok = first(kOkButton);
        if (!ok) return false;
        clickOn(ok);
        for (int t = 0; t < 20000; t += 100) {
            if (ready()) return true;
            if (ActorPtr close = first(kCloseHelp)) {
                run.wait(1500);
                clickOn(close);
            }
            run.wait(100);
        }
        return false;
    }

    // A card turned as a player turns it: the speech bubble it opens is read
    // and closed with a press beside the cards.
    void click(const ActorPtr& c) {
        run.clickAt(c->getXCenter(), c->getYCenter());
        run.wait(60);
        if (isLive(turn(c)->_CardBubble) && !turn(c)->_CardBubble->isRecycled()) {
            run.wait(550);
            run.clickAt(248, 472);
        }
    }

    // The next pair: one whose cards lie next to an infected card that a heal
    // can reach (with the serious kind, the last one resists: it heals when
    // only its own pair is left), else any.
    bool choose(ActorPtr& a, ActorPtr& b) {
        const auto cards = onBoard();
        std::vector<ActorPtr> infected;
        for (const ActorPtr& c : cards)
            if (infection(c)->_Infected) infected.push_back(c);
        const auto board = scene<game::scripts::BoardInfection>("Board_Infection");
        const bool heals = !(board && board->_InfectionType == kSerious && infected.size() < 2);
        int best = -1;
        for (const ActorPtr& c : cards) {
            if (infection(c)->_Infected) continue;
            for (const ActorPtr& d : cards) {
                if (d == c || infection(d)->_Infected || turn(d)->_CharacType != turn(c)->_CharacType) continue;
                int score = 0;
                if (heals)
                    for (const ActorPtr& x : infected)
                        for (const ActorPtr& card : {c, d})
                            if (auto n = infection(card)->_Neighbours)
                                for (const auto& v : *n) score += v.as<trelvox::engine::Actor>() == x;
                if (score > best) {
                    best = score;
                    a = c;
                    b = d;
                }
            }
        }
        return best >= 0;
    }

    // The pairs left, played by a player who remembers every card; what
    // stood in the way, or nothing.
    std::string playTheRest() {
        for (int turns = 0; !onBoard().empty(); ++turns) {
            if (turns >= 40) return "more than 40 turns";
            ActorPtr a, b;
            if (!choose(a, b)) return "no pair left to play:" + describe();
            click(a);
            click(b);
            if (!waitFor([&] { return onBoard().empty() || ready(); }, 8000))
                return "the board did not take a card again:" + describe();
        }
        return "";
    }
    // "victoire" or "defaite": the board's end, or "defaite" while it is played.
    static std::string state() { return trelvox::behavior::Script::getGameAttribute("Etat").toString(); }

    std::string describe() {
        std::ostringstream s;
        for (const ActorPtr& c : onBoard())
            s << " [" << c->getX() << "," << c->getY() << (infection(c)->_Infected ? " infected" : "")
              << (infection(c)->_Sick ? " sick" : "") << "]";
        return s.str();
    }

    GameRun run;
};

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
    Player p(80, 1);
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
    EXPECT_TRUE(p.waitFor([&] { return Player::state() == "victoire"; }, 5000)) << "the board never ended";
}

// One board on one seed a case, so that the cases run side by side.
class BoardsPlay : public ::testing::TestWithParam<std::tuple<int, std::uint64_t>> {};

TEST_P(BoardsPlay, ThePerfectMemoryWinsAtTheTarget) {
    const auto [scene, seed] = GetParam();
    Player p(scene, seed);
    ASSERT_TRUE(p.start()) << "the board never opened";
    ASSERT_EQ(p.playTheRest(), "");
    ASSERT_TRUE(p.waitFor([&] { return Player::state() != "defaite"; }, 5000)) << "the board never ended";
    auto lm = p.scene<game::scripts::LevelManager>("Board_LevelManager");
    ASSERT_TRUE(lm);
    EXPECT_GE(lm->_ScoreReal, lm->_TargetScore);
    EXPECT_EQ(Player::state(), "victoire");
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, BoardsPlay,
                         ::testing::Combine(::testing::ValuesIn(kScenes), ::testing::ValuesIn(kSeeds)),
                         [](const auto& info) {
                             return "Scene" + std::to_string(std::get<0>(info.param)) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
