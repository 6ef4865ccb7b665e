#include "playthrough/Playthrough.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>

#include "game/scripts/board/CardsShow.h"
#include "support/CompiledGame.h"
#include "trelvox/behavior/BehaviorManager.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/actor/Sprite.h"
#include "trelvox/models/scene/Placements.h"

namespace playthrough {

namespace {

namespace fs = std::filesystem;
using game::testing::CompiledGame;
using game::testing::GameRun;
using trelvox::base::Value;

// Scenes and actor types the game's code names.
constexpr int kLoader = 4, kTitle = 3, kNewGame = 7, kStoryStart = 78, kEndOfStory = 5, kClosingStory = 126, kAbout = 0;
constexpr int kPlay = 108, kFrenchFlag = 437, kOk = 101, kToClosingStory = 617, kToTitle = 123, kGamePage = 611,
              kHelpClose = 547;
constexpr int kHome = 2, kWork = 6, kHomeSecond = 214, kWorkSecond = 216;

// The game's own waits, in ms, as its scripts run them.
constexpr double kLoaderTime = 6000, kLoaderFadeOut = 1000;
constexpr double kMenuFade = 500;                   // menu buttons fade out and in
constexpr double kCineEnd = 500, kCineFade = 1500;  // a cinematic's last text to its switch, and its fades
constexpr double kTransitionTime = 2500;            // a transition scene's stay
constexpr double kBoardFade = 1000;                 // "right" leaves a board through this fade
constexpr double kDoctorDeath = 10000, kDoctorToEnd = 22000, kEndingFadeOut = 15000;
// Margins: a scene's first click waits for its fade-in and its set-up.
constexpr double kSettle = 2000;
// A pair resolves this long after its second card; a match then holds the
// board while its tokens fly, the longer the more pairs were found.
constexpr double kResolve = 600, kTokensBase = 500 + 300, kTokensEach = 50;
// The longest a help panel may take to come in, and a margin once it rests.
constexpr double kOpeningWait = 10000, kHelpRest = 300;
// A board's end show (the outcome, then the save a second later) before it is left.
constexpr double kBoardEnd = 3000;

std::string key(int scene, int type) { return std::to_string(scene) + "/" + std::to_string(type); }

Point centreOf(const CompiledGame& game, const trelvox::models::scene::ActorInstance& p) {
    double w = 0, h = 0;
    if (p.actorType)
        if (auto sprite = std::dynamic_pointer_cast<trelvox::models::actor::Sprite>(
                game.data().resource(p.actorType->spriteID))) {
            w = sprite->get_width() * p.scaleX;
            h = sprite->get_height() * p.scaleY;
        }
    return {p.x + w / 2, p.y + h / 2};
}

int numberOr(const Value& v, int fallback) { return v.isNumber() ? int(v.asNumber()) : fallback; }
int listSize(const Value& v) { return v.isList() ? int(v.listRef()->size()) : 0; }

Step describe(const CompiledGame& game, int id) {
    auto scene = game.scene(id);
    if (!scene) throw std::runtime_error("the game has no scene " + std::to_string(id));
    const auto& values = scene->behaviorValues;
    Step s;
    s.scene = id;
    if (game.has(values, "Cine_Control")) {
        s.kind = Step::Kind::Cinematic;
        s.next = numberOr(game.value(values, "Cine_Control", "NextScene"), -1);
        const int first = numberOr(game.valueOrDefault(values, "Cine_Control", "TextIndex"), 0);
        s.texts[0] = std::max(0, listSize(game.valueOrDefault(values, "Cine_Control", "TextSequence_En")) - first);
        s.texts[1] = std::max(0, listSize(game.valueOrDefault(values, "Cine_Control", "TextSequence_Fr")) - first);
        const Value special = game.valueOrDefault(values, "Cine_Control", "TriggerSpecialSceneEnding");
        s.special = special.isBool() && special.asNumber() != 0;
    } else if (game.has(values, "Transition_Code")) {
        s.kind = Step::Kind::Transition;
        s.next = numberOr(game.value(values, "Transition_Code", "NextScene"), -1);
    } else if (game.has(values, "Board_LevelManager")) {
        s.kind = Step::Kind::Board;
        s.next = numberOr(game.value(values, "Level_Number", "NEXTscene"), -1);
        s.level = numberOr(game.valueOrDefault(values, "Level_Number", "Level to unlock"), -1);
        const Value help = game.valueOrDefault(values, "Board_LevelManager", "ShowHelp");
        s.showHelp = help.isBool() && help.asNumber() != 0;
    }
    std::vector<int> homeSets, workSets;
    double bottom = 0, across = 0, cards = 0;
    for (const auto& [index, placement] : scene->actors) {
        if (!placement->actorType) continue;
        const int type = placement->actorType->ID;
        const Point c = centreOf(game, *placement);
        if (type == kHome || type == kHomeSecond || type == kWork || type == kWorkSecond) {
            bottom = std::max(bottom, 2 * c.y - placement->y);
            across += c.x;
            ++cards;
        }
        if (type == kOk) s.ok = c;
        if (type == kHome || type == kHomeSecond) {
            s.home.push_back(c);
            homeSets.push_back(type == kHomeSecond);
        }
        if (type == kWork || type == kWorkSecond) {
            s.work.push_back(c);
            workSets.push_back(type == kWorkSecond);
        }
    }
    // Below the cards, half-way to the scene's bottom edge.
    if (cards > 0) s.beside = {across / cards, (bottom + scene->sceneHeight) / 2};
    s.sets = homeSets;
    s.sets.insert(s.sets.end(), workSets.begin(), workSets.end());
    return s;
}

// The centres of live actors of the given types once the scene has run its
// set-up: the scripts move some of them (centred flags and buttons).
void findPlaces(int scene, std::initializer_list<int> types, std::map<std::string, Point>& out,
                const fs::path& folder) {
    GameRun run(scene, 1, folder);
    run.wait(600);
    for (int type : types)
        for (const auto& a : trelvox::behavior::Script::getActorsOfType(trelvox::behavior::Script::getActorType(type)))
            if (a && !a->dead && !a->isRecycled()) {
                out[key(scene, type)] = {a->getXCenter(), a->getYCenter()};
                break;
            }
}

bool memorising(GameRun& run) {
    auto& m = dynamic_cast<trelvox::behavior::BehaviorManager&>(*run.engine->behaviors);
    auto it = m.cache.find("Board_CardsShow");
    if (it == m.cache.end()) return false;
    auto show = std::dynamic_pointer_cast<game::scripts::CardsShow>(it->second->script);
    return show && show->_InAnimation;
}

// How a played board opens, run by the game's scripts: the close button of
// the help it may show after its intro, where it is once the panel has come
// to rest and when that is; then when the cards are shown to memorise.
void findOpening(const Step& board, GameMap& map, const fs::path& folder) {
    GameRun run(board.scene, 1, folder);
    run.wait(kSettle);
    run.clickAt(board.ok.x, board.ok.y);
    Opening& o = map.openings[board.scene];
    double t = 0;
    if (board.showHelp) {
        Point last{-1, -1};
        for (; t < kOpeningWait && o.help < 0; t += 100) {
            run.wait(100);
            for (const auto& a :
                 trelvox::behavior::Script::getActorsOfType(trelvox::behavior::Script::getActorType(kHelpClose)))
                if (a && !a->dead && !a->isRecycled()) {
                    const Point here{a->getXCenter(), a->getYCenter()};
                    if (here.x == last.x && here.y == last.y) {
                        o.close = here;
                        o.help = t;
                    }
                    last = here;
                    break;
                }
        }
        if (o.help < 0) return;
        run.wait(kHelpRest);
        run.clickAt(o.close.x, o.close.y);
        t = 0;
    }
    for (; t < kOpeningWait && o.memorise < 0; t += 100) {
        if (memorising(run))
            o.memorise = t;
        else
            run.wait(100);
    }
    if (o.memorise < 0) return;
    run.wait(kHelpRest);
    run.clickAt(board.ok.x, board.ok.y);
    for (t = 0; t < kOpeningWait; t += 100) {
        if (!memorising(run)) {
            o.ready = t;
            return;
        }
        run.wait(100);
    }
}

// Timed events in the executable's frames. Times are ms from the start.
class Plan {
public:
    double t = 0;
    Script out;

    void waitUntil(double ms) { t = std::max(t, ms); }
    void click(Point p) {
        const long f = std::max(frameAt(t), next_);
        event(f, "mouse move", p);
        event(f + 1, "mouse down", p);
        event(f + 3, "mouse up", p);
        next_ = f + 4;
        t += kClickMillis;
    }
    void key(const std::string& name) {
        const long f = std::max(frameAt(t), next_);
        out.lines.push_back(std::to_string(f) + " key down " + name);
        out.lines.push_back(std::to_string(f + 3) + " key up " + name);
        next_ = f + 4;
        t += kClickMillis;
    }
    void comment(const std::string& text) { out.lines.push_back("# " + text); }
    void enter(int scene) { out.scenes.push_back(scene); }
    Script finish(double tailMillis) {
        out.frames = std::max(frameAt(t + tailMillis), next_ + 1);
        return out;
    }

private:
    void event(long f, const char* what, Point p) {
        std::ostringstream line;
        line << f << " " << what << " " << std::lround(p.x) << " " << std::lround(p.y);
        out.lines.push_back(line.str());
    }
    long next_ = 0;
};

// The loader hands over to the title by itself.
void loaderToTitle(Plan& plan) {
    plan.comment("the loader, then the title");
    plan.enter(kLoader);
    plan.enter(kTitle);
    plan.waitUntil(kLoaderTime + kLoaderFadeOut + kSettle);
}

// From the first click in a cinematic to its switch request; returns the
// time its next scene starts.
double cinematic(Plan& plan, const Step& s, int language) {
    plan.comment("scene " + std::to_string(s.scene) + ": " + std::to_string(s.texts[language]) + " texts");
    for (int i = 0; i < s.texts[language]; ++i) plan.click(s.ok);
    const double last = plan.t - kClickMillis;
    if (s.special) return last + kDoctorDeath + kDoctorToEnd + kEndingFadeOut;
    return last + kCineEnd + kCineFade;
}

double board(Plan& plan, const Step& s, bool played, const GameMap& game) {
    plan.comment("board " + std::to_string(s.level) + (played ? ", played" : ", left"));
    plan.click(s.ok);  // the intro goes
    if (played) {
        auto open = game.openings.find(s.scene);
        if (open == game.openings.end())
            throw std::runtime_error("board " + std::to_string(s.level) + " was not tried");
        const Opening& o = open->second;
        if (s.showHelp) {
            if (o.help < 0)
                throw std::runtime_error("the help of board " + std::to_string(s.level) + " never comes to rest");
            plan.t += o.help + kHelpRest - kClickMillis;
            plan.click(o.close);
        }
        if (o.memorise < 0)
            throw std::runtime_error("board " + std::to_string(s.level) + " never shows its cards to memorise");
        plan.t += std::max(0.0, o.memorise + kHelpRest - kClickMillis);
        // A click during the memorising cuts it short.
        plan.click(s.ok);
        if (o.ready < 0) throw std::runtime_error("board " + std::to_string(s.level) + " never opens for play");
        plan.t += std::max(0.0, o.ready + kHelpRest - kClickMillis);
        // Every pair of a home card and a work card of one set, by diagonals:
        // two tries in a row share no card, so none is clicked again while it
        // still turns back.
        for (int set : {0, 1}) {
            std::vector<Point> home, work;
            for (std::size_t i = 0; i < s.home.size(); ++i)
                if (s.sets[i] == set) home.push_back(s.home[i]);
            for (std::size_t i = 0; i < s.work.size(); ++i)
                if (s.sets[s.home.size() + i] == set) work.push_back(s.work[i]);
            for (std::size_t d = 0; d < work.size(); ++d)
                for (std::size_t h = 0; h < home.size(); ++h) {
                    plan.click(home[h]);
                    plan.click(work[(h + d) % work.size()]);
                    // A press beside the cards closes the speech bubble that a
                    // card may open; the pair resolves then.
                    plan.click(s.beside);
                    plan.t += kResolve + kTokensBase + kTokensEach * double(s.home.size()) - kClickMillis;
                }
        }
        plan.t += kBoardEnd;
    }
    plan.key("RIGHT");
    return plan.t - kClickMillis + kBoardFade;
}

}  // namespace

long frameAt(double millis) { return std::lround(millis * kFramesPerSecond / 1000); }

Point GameMap::place(int scene, int type) const {
    auto it = places.find(key(scene, type));
    if (it == places.end())
        throw std::runtime_error("no live actor of type " + std::to_string(type) + " in scene " +
                                 std::to_string(scene) + " to click");
    return it->second;
}

GameMap readGame(const fs::path& folder, int playedBoards) {
    GameMap map;
    std::map<int, Step> steps;
    {
        CompiledGame game(folder);
        std::set<int> seen;
        for (int id = kStoryStart;;) {
            if (!seen.insert(id).second) {
                map.broken = "scene " + std::to_string(id) + " comes round again";
                break;
            }
            if (!game.scene(id)) {
                map.broken = "scene " + std::to_string(map.chain.back().scene) + " leads to scene " +
                             std::to_string(id) + ", which the game does not have";
                break;
            }
            Step s = describe(game, id);
            map.chain.push_back(s);
            if (s.special) break;
            if (s.kind == Step::Kind::Other) {
                map.broken = "scene " + std::to_string(id) + " is neither a cinematic, a transition nor a board";
                break;
            }
            if (s.next < 0) {
                map.broken = "scene " + std::to_string(id) +
                             (s.kind == Step::Kind::Board ? " (board " + std::to_string(s.level) + ")" : "") +
                             " leads to no scene";
                break;
            }
            id = s.next;
        }
        for (int id : {kEndOfStory, kClosingStory, kAbout}) steps[id] = describe(game, id);
    }
    for (const auto& [id, s] : steps) map.ending.push_back(s);
    std::vector<int> played;
    for (const Step& s : map.chain)
        if (s.kind == Step::Kind::Board && int(played.size()) < playedBoards) played.push_back(s.scene);
    findPlaces(kTitle, {kPlay, kFrenchFlag}, map.places, folder);
    findPlaces(kNewGame, {kOk}, map.places, folder);
    findPlaces(kEndOfStory, {kToClosingStory}, map.places, folder);
    findPlaces(kAbout, {kGamePage, kToTitle}, map.places, folder);
    for (const Step& s : map.chain)
        if (s.kind == Step::Kind::Board && std::count(played.begin(), played.end(), s.scene))
            findOpening(s, map, folder);
    return map;
}

std::string Script::text() const {
    std::string t;
    for (const auto& l : lines) t += l + "\n";
    return t;
}

Script wholeGame(const GameMap& game) {
    Plan plan;
    loaderToTitle(plan);
    plan.click(game.place(kTitle, kPlay));
    double next = plan.t - kClickMillis + kMenuFade;
    for (const Step& s : game.chain) {
        plan.enter(s.scene);
        plan.waitUntil(next + kSettle);
        switch (s.kind) {
            case Step::Kind::Cinematic:
                next = cinematic(plan, s, 0);
                break;
            case Step::Kind::Transition:
                next = next + kTransitionTime + kCineFade;
                break;
            case Step::Kind::Board: {
                const bool play = game.openings.count(s.scene) > 0;
                if (play) plan.out.playedBoards.push_back(s.scene);
                next = board(plan, s, play, game);
                break;
            }
            case Step::Kind::Other:
                throw std::runtime_error("scene " + std::to_string(s.scene) + " is no step of the story");
        }
    }
    // A story that breaks off ends the run where it stops.
    if (!game.broken.empty()) return plan.finish(kSettle);
    const Step* closing = nullptr;
    for (const Step& s : game.ending)
        if (s.scene == kClosingStory) closing = &s;
    if (!closing) throw std::runtime_error("the game has no closing story");
    plan.comment("the end of the story");
    plan.enter(kEndOfStory);
    plan.waitUntil(next + kSettle);
    plan.click(game.place(kEndOfStory, kToClosingStory));
    plan.enter(kClosingStory);
    plan.waitUntil(plan.t - kClickMillis + kMenuFade + kSettle);
    next = cinematic(plan, *closing, 0);
    if (closing->next != kAbout) throw std::runtime_error("the closing story does not lead to the about screen");
    plan.enter(kAbout);
    plan.waitUntil(next + kSettle);
    plan.click(game.place(kAbout, kGamePage));
    plan.click(game.place(kAbout, kToTitle));
    plan.enter(kTitle);
    return plan.finish(kMenuFade * 2 + kSettle);
}

Script newGame(const GameMap& game) {
    Plan plan;
    loaderToTitle(plan);
    plan.click(game.place(kTitle, kPlay));
    plan.enter(kNewGame);
    plan.waitUntil(plan.t - kClickMillis + kMenuFade + kSettle);
    plan.click(game.place(kNewGame, kOk));
    plan.enter(kStoryStart);
    return plan.finish(kMenuFade * 2 + kSettle);
}

Script frenchStart(const GameMap& game) {
    Plan plan;
    loaderToTitle(plan);
    plan.click(game.place(kTitle, kFrenchFlag));
    plan.click(game.place(kTitle, kPlay));
    plan.enter(kStoryStart);
    // The story's fade-in, then its first text.
    return plan.finish(kMenuFade * 2 + kSettle);
}

}  // namespace playthrough
