#pragma once

// A player of one board of the game the build writes, with the mouse on the
// game's scripts, who remembers every card (it reads each card's character)
// and heals the infected cards first:
//
//   BoardPlayer p(80, /*seed*/ 1);
//   ASSERT_TRUE(p.start());          // the intro read, the help closed, the cards shown
//   std::string why;
//   ASSERT_TRUE(p.clear(why)) << why; // every pair found

#include <memory>
#include <sstream>
#include <string>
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

namespace game::testing {

inline constexpr int kSeriousInfection = 3;
inline constexpr int kOkButton = 101, kCloseHelp = 547;

class BoardPlayer {
public:
    using ActorPtr = trelvox::engine::ActorPtr;

    BoardPlayer(int scene, std::uint64_t seed) : run(scene, seed) {}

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
                if (auto a = v.as<trelvox::engine::Actor>(); game::scripts::isLive(a) && turn(a)->_OnBoard)
                    out.push_back(a);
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
        if (game::scripts::isLive(turn(c)->_CardBubble) && !turn(c)->_CardBubble->isRecycled()) {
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
        const bool heals = !(board && board->_InfectionType == kSeriousInfection && infected.size() < 2);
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
    // Every pair found; false with the reason when the board stops taking
    // cards first.
    bool clear(std::string& why) {
        why = playTheRest();
        return why.empty();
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

}  // namespace game::testing
