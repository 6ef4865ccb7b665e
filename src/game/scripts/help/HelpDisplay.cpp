/*
 * Lays out one help panel, slides it in and out, and replaces it with a neighbour when the player
 * browses. The panels form two rows, virus and rules, joined end to end; init finds the panel's
 * own place in them, and unlocking, arrows and browsing work from that place. An opened panel lays
 * out its parts and then moves in, while a browsed one is laid out off screen by the panel it
 * replaces, which later sends it the move. _moving turns away overlapping requests. Progress,
 * language and whether a help is open live in game attributes, outside the single panel.
 */
#include "game/scripts/help/HelpDisplay.h"

#include <array>

#include "game/scripts/kit/GameHelpers.h"
#include "trelvox/models/Sound.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using trelvox::engine::TimedTask;
using trelvox::utils::motion::Easing;

// The panel types of the row, in browsing order.
constexpr std::array<int, 5> kVirusPanels = {556, 552, 554, 550, 566};
// The rows join here: the step forward from the last virus panel, 566, leads to the first rules
// panel, 558. No type stands in both rows, so a panel has one place at most.
constexpr std::array<int, 7> kRulesPanels = {558, 653, 560, 562, 655, 568, 564};

// The actors a panel is made of.
constexpr int kTextActor = 537;
constexpr int kForwardArrow = 543;
constexpr int kBackArrow = 545;
constexpr int kCloseButton = 547;

// The help music: on the sound manager's special loop 5, at half level.
constexpr int kHelpLoop = 207;
constexpr int kHelpLoopIndex = 5;
constexpr int kHelpLoopLevel = 50;

// Text styles of the text actors.
constexpr int kTitleStyle = 0;
constexpr int kFlavorStyle = 1;
constexpr int kCaptionTitleStyle = 2;
constexpr int kCaptionTextStyle = 3;
constexpr int kQuestionStyle = 4;

constexpr double kSketchScale = 0.65;
constexpr double kDimmed = 0.75;
// The width of the screen and its height: how far a group goes to leave it.
constexpr double kScreenWidth = 640;
constexpr double kScreenHeight = 480;

const std::string kQuestion = "?";
// English first, French second: _customBlock_SetUpDisplay indexes both arrays in that order.
const std::string kVirusUnknown[] = {"Virus : unknown", "Virus : inconnu"};
const std::string kRuleUnknown[] = {"Rule : unknown", "R~x00e8gle : inconnue"};

template <std::size_t N>
ListRef newTempList(const std::array<int, N>& ids) {
    auto list = std::make_shared<ValueList>();
    Script::setGameAttribute("TempList", Value(list));
    for (int id : ids) list->push_back(Value(Script::getActorType(id)));
    return list;
}

// A list of the panel's own, with the entries of the scratch list.
ListRef ownCopy(const ListRef& list) { return std::make_shared<ValueList>(list ? *list : ValueList{}); }

// A missing entry is no panel: none matches it, not even none.
bool samePanel(const Value& entry, const HelpDisplay::ActorTypePtr& type) { return type && actorTypeOf(entry) == type; }

// The list's entry at that place, or none off the list.
HelpDisplay::ActorTypePtr entry(const ListRef& list, double place) {
    // Written as a negated range test so that a place that is not a number also gives none. In a
    // row of 5, places 0 to 4 are valid; -1 and 5 give none.
    if (!list || !(place >= 0 && place < double(list->size()))) return nullptr;
    return actorTypeOf((*list)[std::size_t(place)]);
}

double attribute(const char* name) { return number(Script::getGameAttribute(name)); }

// Raises, never lowers.
void raise(const char* name, double to) {
    if (attribute(name) < to) Script::setGameAttribute(name, Value(to));
}

// "Langage": 0 (or none) English, 1 French, -1 any other.
int language() {
    const Value v = Script::getGameAttribute("Langage");
    if (v.isNull()) return 0;
    if (!v.isNumber()) return -1;
    return v.asNumber() == 0 ? 0 : v.asNumber() == 1 ? 1 : -1;
}

// The text in the language, or none for another language.
const std::string* inLanguage(int lang, const std::string& english, const std::string& french) {
    // The result points at the string passed in, so callers hand over members or constants; a
    // temporary would not last beyond the statement.
    return lang == 0 ? &english : lang == 1 ? &french : nullptr;
}

// The actors a list holds, taken out first: what is done to one may change the list.
std::vector<HelpDisplay::ActorPtr> actorsIn(const ListRef& list) {
    std::vector<HelpDisplay::ActorPtr> out;
    if (!list) return out;
    for (const Value& v : *list)
        if (auto a = actorOf(v)) out.push_back(a);
    return out;
}

}  // namespace

// Seventeen ids: 5 and 7 panels, the four kinds of part placed on them, and the looped sound. The
// rows come from the arrays browsing uses, so a panel added there is listed here too.
std::vector<int> HelpDisplay::usedResources() {
    std::vector<int> ids(kVirusPanels.begin(), kVirusPanels.end());
    ids.insert(ids.end(), kRulesPanels.begin(), kRulesPanels.end());
    ids.insert(ids.end(), {kTextActor, kForwardArrow, kBackArrow, kCloseButton, kHelpLoop});
    return ids;
}

TRELVOX_SCRIPT_MEMBERS(HelpDisplay, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_InfoType);
    TRELVOX_ATTRIBUTE_AS(_ENTitle, "EN_Title");
    TRELVOX_ATTRIBUTE_AS(_FRTitle, "FR_Title");
    TRELVOX_ATTRIBUTE_AS(_ENFlavor, "EN_Flavor");
    TRELVOX_ATTRIBUTE_AS(_FRFlavor, "FR_Flavor");
    TRELVOX_ATTRIBUTE_AS(_Sketch1, "Sketch_1");
    TRELVOX_ATTRIBUTE_AS(_Sketch2, "Sketch_2");
    TRELVOX_ATTRIBUTE_AS(_ENSketch1Title, "EN_Sketch_1_Title");
    TRELVOX_ATTRIBUTE_AS(_ENSketch1Text, "EN_Sketch_1_Text");
    TRELVOX_ATTRIBUTE_AS(_FRSketch1Title, "FR_Sketch_1_Title");
    TRELVOX_ATTRIBUTE_AS(_FRSketch1Text, "FR_Sketch_1_Text");
    TRELVOX_ATTRIBUTE_AS(_ENSketch2Title, "EN_Sketch_2_Title");
    TRELVOX_ATTRIBUTE_AS(_ENSketch2Text, "EN_Sketch_2_Text");
    TRELVOX_ATTRIBUTE_AS(_FRSketch2Title, "FR_Sketch_2_Title");
    TRELVOX_ATTRIBUTE_AS(_FRSketch2Text, "FR_Sketch_2_Text");
    TRELVOX_ATTRIBUTE(_LinkedActors);
    TRELVOX_ATTRIBUTE(_GluedActors);
    TRELVOX_ATTRIBUTE(_TempActor);
    TRELVOX_ATTRIBUTE(_ControlBack);
    TRELVOX_ATTRIBUTE(_ControlForwar);
    TRELVOX_ATTRIBUTE(_moving);
    TRELVOX_ATTRIBUTE(_tempX);
    TRELVOX_ATTRIBUTE(_tempY);
    TRELVOX_ATTRIBUTE(_TempNumber);
    TRELVOX_ATTRIBUTE(_InfectionType);
    TRELVOX_ATTRIBUTE(_IsLinked);
    TRELVOX_ATTRIBUTE(_VirusExplanationsList);
    TRELVOX_ATTRIBUTE(_RulesExplanationsList);
    TRELVOX_ATTRIBUTE(_CurrentExplanationsList);
    TRELVOX_ATTRIBUTE(_PositionInList);
    TRELVOX_ATTRIBUTE(_tempActorType);
    TRELVOX_FUNCTION(_customBlock_GlobalGetVirusExplainationsList);
    TRELVOX_FUNCTION(_customBlock_GlobalGetRulesList);
    TRELVOX_FUNCTION(_customBlock_GlobalHasHelpBeenShown);
    TRELVOX_METHOD(_customBlock_CreateVirusExplanationsList);
    TRELVOX_METHOD(_customBlock_CreateRulesList);
    TRELVOX_METHOD(_customBlock_SetSelfPositionIfInList);
    TRELVOX_METHOD(_customBlock_IsHelpUnlocked);
    TRELVOX_METHOD(_customBlock_UpdateUnlockedHelp);
    TRELVOX_METHOD(_customBlock_InitializeNewHelpDisplay);
    TRELVOX_METHOD(_customBlock_InitializeNewHelpUninked);
    TRELVOX_METHOD(_customBlock_SetInfectionType);
    TRELVOX_METHOD(_customBlock_SetUpDisplay);
    TRELVOX_METHOD(_customBlock__PlaceSketch);
    TRELVOX_METHOD(_customBlock_FadeVirusNotBeingPlayer);
    TRELVOX_METHOD(_customBlock_CheckArrowControlActivation);
    TRELVOX_METHOD(_customBlock_SetTempXTempYFromDirection);
    TRELVOX_METHOD(_customBlock_MoveInAll);
    TRELVOX_METHOD(_customBlock_MoveOutToDirection);
    TRELVOX_METHOD(_customBlock_MoveAll);
    TRELVOX_METHOD(_customBlock_MoveToNextHelp);
    TRELVOX_METHOD(_customBlock_MoveToPreviousHelp);
    TRELVOX_METHOD(_customBlock_CreateNewAtASideAndMove);
    TRELVOX_METHOD(_customBlock_RemoveHelpDisplay);
    TRELVOX_METHOD(_customBlock_GetMoving);
    TRELVOX_METHOD(_customBlock_KillAll);
    TRELVOX_METHOD(_customBlock_FadeInAll);
    TRELVOX_METHOD(_customBlock_FadeOutAll);
}

void HelpDisplay::init() {
    // Only the first panel of a help: those made while browsing find it shown.
    if (!flag(getGameAttribute("HelpShown"))) {
        // The sound is looked up only for a scene that has a sound desk to play it.
        if (sceneHasBehavior("Sound_Manager"))
            sayToScene("Sound_Manager", "_customBlock__PlayLoop",
                       {Value(getSound(kHelpLoop)), Value(kHelpLoopIndex), Value(kHelpLoopLevel)});
        shoutToScene("_customEvent_SoundDiapositive");
        setGameAttribute("HelpShown", Value(true));
    }
    _moving = false;
    // Layout, unlocking and browsing read the place these two calls find. Either may run first,
    // since a type is in one row at most and a miss leaves an earlier hit alone.
    _customBlock_CreateVirusExplanationsList();
    _customBlock_CreateRulesList();
    _LinkedActors = std::make_shared<ValueList>();
    _GluedActors = std::make_shared<ValueList>();
}

// ---- the row and its unlocking ----

ListRef HelpDisplay::_customBlock_GlobalGetVirusExplainationsList() { return newTempList(kVirusPanels); }

ListRef HelpDisplay::_customBlock_GlobalGetRulesList() { return newTempList(kRulesPanels); }

// Answers without a panel by rebuilding each row and searching it. The virus row unlocks from its
// end: 554 at position 2 of 5 needs MaxHelpV of at least 5 - (2 + 1) = 2, and 566 at the end needs
// 0. The rules row unlocks from its start: 560 at position 2 needs MaxHelpR of at least 2. A null
// type, or one in neither row, gives false.
bool HelpDisplay::_customBlock_GlobalHasHelpBeenShown(const ActorTypePtr& type) {
    struct Row {
        ListRef (*build)();
        const char* unlocked;
        bool countsFromEnd;
    };
    for (Row row : {Row{&_customBlock_GlobalGetVirusExplainationsList, "MaxHelpV", true},
                    Row{&_customBlock_GlobalGetRulesList, "MaxHelpR", false}}) {
        ListRef list = row.build();
        double position = 0;
        Script::setGameAttribute("TempNumber", Value(position));
        for (const Value& entry : *list) {
            if (samePanel(entry, type)) {
                double needed = row.countsFromEnd ? double(list->size()) - (position + 1) : position;
                bool shown = attribute(row.unlocked) >= needed;
                list->clear();
                return shown;
            }
            position += 1;
            Script::setGameAttribute("TempNumber", Value(position));
        }
    }
    return false;
}

void HelpDisplay::_customBlock_CreateVirusExplanationsList() {
    _VirusExplanationsList = ownCopy(_customBlock_GlobalGetVirusExplainationsList());
    _customBlock_SetSelfPositionIfInList(_VirusExplanationsList);
}

void HelpDisplay::_customBlock_CreateRulesList() {
    _RulesExplanationsList = ownCopy(_customBlock_GlobalGetRulesList());
    _customBlock_SetSelfPositionIfInList(_RulesExplanationsList);
}

// On a hit the current list becomes the very list passed in, not a copy, and the position counts
// from 0. On a miss both keep their earlier values, and only the counter _TempNumber changes.
void HelpDisplay::_customBlock_SetSelfPositionIfInList(const ListRef& list) {
    _TempNumber = 0;
    if (!list) return;
    const ActorTypePtr own = actor ? actor->getType() : nullptr;
    for (const Value& entry : *list) {
        if (samePanel(entry, own)) {
            _CurrentExplanationsList = list;
            _PositionInList = _TempNumber;
            return;
        }
        _TempNumber += 1;
    }
}

bool HelpDisplay::_customBlock_IsHelpUnlocked() {
    if (inVirusList()) return attribute("MaxHelpV") >= double(_VirusExplanationsList->size()) - (_PositionInList + 1);
    if (inRulesList()) return attribute("MaxHelpR") >= _PositionInList;
    return false;
}

// Progress is one number per row, so opening a panel also unlocks those nearer the join: 552 at
// position 1 raises MaxHelpV to 5 - 2 = 3, which covers 554, 550 and 566 too.
void HelpDisplay::_customBlock_UpdateUnlockedHelp() {
    if (inVirusList()) raise("MaxHelpV", double(_VirusExplanationsList->size()) - (_PositionInList + 1));
    if (inRulesList()) raise("MaxHelpR", _PositionInList);
    if (inVirusList()) return;
    // A rules panel opened from a level unlocks the level's virus panel too.
    _tempActorType = actorTypeOf(
        sayTo(actor, "HelpDisplay_Tools", "_customBlock_GetHelpDiplayFromInfectionType", {Value(_InfectionType)}));
    const std::size_t length = _VirusExplanationsList ? _VirusExplanationsList->size() : 0;
    _TempNumber = 0;
    while (_TempNumber < double(length) &&
           !samePanel((*_VirusExplanationsList)[std::size_t(_TempNumber)], _tempActorType))
        _TempNumber += 1;
    // If the level's panel was not found, _TempNumber has reached the length, and 5 - (5 + 1) = -1
    // leaves a count of 0 or more as it is.
    raise("MaxHelpV", double(length) - (_TempNumber + 1));
}

// ---- opening and layout ----

void HelpDisplay::_customBlock_InitializeNewHelpDisplay(double infectionType) {
    // The order matters. Unlocking comes before the layout, which would otherwise show this panel
    // as unknown; dimming comes after it, because it works on the linked actors the layout
    // creates; the move comes last, so that it carries them along. Direction 0 moves everything up
    // by 480, so the panel has to start that far below its resting place.
    _InfectionType = infectionType;
    _IsLinked = true;
    _customBlock_UpdateUnlockedHelp();
    _customBlock_SetUpDisplay();
    _customBlock_FadeVirusNotBeingPlayer();
    _customBlock_MoveInAll(0);
}

// An unlinked panel gets no arrows and no unlock check, and leaves progress unchanged.
void HelpDisplay::_customBlock_InitializeNewHelpUninked() {
    _IsLinked = false;
    _customBlock_SetUpDisplay();
    _customBlock_MoveInAll(0);
}

// Lays the panel out without unlocking or moving it. Browsing comes this way, so a panel reached
// by an arrow does not count as opened and shows its unknown page while its row's count is too
// low.
void HelpDisplay::_customBlock_SetInfectionType(double infectionType) {
    _IsLinked = true;
    _InfectionType = infectionType;
    _customBlock_SetUpDisplay();
}

HelpDisplay::ActorPtr HelpDisplay::place(int typeID, double x, double y) {
    return Script::createRecycledActor(Script::getActorType(typeID), x, y, Script::FRONT);
}

HelpDisplay::ActorPtr HelpDisplay::placeCentred(int typeID, double x, double y) {
    ActorPtr a = place(typeID, x, y);
    // The size is known only once the actor exists, so the actor is made with its corner at the
    // point and shifted at once: a 40 by 40 control asked for at (100, 100) moves to (80, 80).
    if (a) a->moveBy(-a->getWidth() / 2, -a->getHeight() / 2, 0, &Easing::linear);
    return a;
}

// A text actor is placed and listed even when text is null, as for a language other than English
// or French; it is just sent no text. The list must not be null.
void HelpDisplay::placeText(double x, double y, double style, const std::string* text, const ListRef& into) {
    ActorPtr t = place(kTextActor, x, y);
    if (!t) return;
    if (text) sayTo(t, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(style), Value(*text)});
    into->push_back(Value(t));
}

// Controls go into _GluedActors, which start moving together with the panel, while linked actors
// may trail behind. keep is written only on success, so a failed creation leaves the former
// pointer.
void HelpDisplay::placeControl(int typeID, double x, double y, ActorPtr* keep) {
    ActorPtr c = placeCentred(typeID, x, y);
    if (!c) return;
    sayTo(c, "HelpControl_Code", "_customBlock_LinkToHelpDisplay", {Value(actor->self())});
    _GluedActors->push_back(Value(c));
    if (keep) *keep = c;
}

// To be run once per panel: it adds to the two lists without emptying them, so a second run would
// place a second set of actors. Positions are measured from where the panel stands now, before any
// move.
void HelpDisplay::_customBlock_SetUpDisplay() {
    if (!actor) return;
    if (!_LinkedActors) _LinkedActors = std::make_shared<ValueList>();
    if (!_GluedActors) _GluedActors = std::make_shared<ValueList>();
    const double x = actor->getX(), y = actor->getY();
    const double w = actor->getWidth(), h = actor->getHeight();
    if (_IsLinked) {
        placeControl(kBackArrow, x + 20, y + h / 2, &_ControlBack);
        placeControl(kForwardArrow, x + w - 20, y + h / 2, &_ControlForwar);
    }
    const int lang = language();
    // The unknown page goes into _GluedActors, so it moves in step with the panel, and
    // _customBlock_FadeVirusNotBeingPlayer, which touches linked actors only, leaves it undimmed.
    if (_IsLinked && !_customBlock_IsHelpUnlocked()) {
        const std::string* unknown = nullptr;
        if (inVirusList())
            unknown = inLanguage(lang, kVirusUnknown[0], kVirusUnknown[1]);
        else if (inRulesList())
            unknown = inLanguage(lang, kRuleUnknown[0], kRuleUnknown[1]);
        placeText(x, y + 5, kTitleStyle, unknown, _GluedActors);
        placeText(x, y + 145, kQuestionStyle, &kQuestion, _GluedActors);
    } else {
        placeText(x, y + 5, kTitleStyle, inLanguage(lang, _ENTitle, _FRTitle), _LinkedActors);
        placeText(x, y + 45, kFlavorStyle, inLanguage(lang, _ENFlavor, _FRFlavor), _LinkedActors);
        if (lang == 0 || lang == 1) {
            const bool fr = lang == 1;
            // Two sketches stand 144 apart, at 86 and 230; a single one stands between those
            // places, at 130. Any other _InfoType shows none.
            if (_InfoType == 2) {
                _customBlock__PlaceSketch(_Sketch1, fr ? _FRSketch1Title : _ENSketch1Title,
                                          fr ? _FRSketch1Text : _ENSketch1Text, 86);
                _customBlock__PlaceSketch(_Sketch2, fr ? _FRSketch2Title : _ENSketch2Title,
                                          fr ? _FRSketch2Text : _ENSketch2Text, 230);
            } else if (_InfoType == 1) {
                _customBlock__PlaceSketch(_Sketch1, fr ? _FRSketch1Title : _ENSketch1Title,
                                          fr ? _FRSketch1Text : _ENSketch1Text, 130);
            }
        }
    }
    placeControl(kCloseButton, x + w - 25, y + 25, nullptr);
    _customBlock_CheckArrowControlActivation();
}

void HelpDisplay::_customBlock__PlaceSketch(const ActorTypePtr& sketch, const std::string& title,
                                            const std::string& text, double offset) {
    if (!actor) return;
    if (!_LinkedActors) _LinkedActors = std::make_shared<ValueList>();
    const double x = actor->getX(), y = actor->getY();
    placeText(x + 230, y + offset - 5, kCaptionTitleStyle, &title, _LinkedActors);
    placeText(x + 230, y + offset + 22, kCaptionTextStyle, &text, _LinkedActors);
    ActorPtr s = Script::createRecycledActor(sketch, x + 50, y + offset - 34, Script::FRONT);
    if (!s) return;
    s->growTo(kSketchScale, kSketchScale, 0, &Easing::linear);
    _LinkedActors->push_back(Value(s));
}

void HelpDisplay::_customBlock_FadeVirusNotBeingPlayer() {
    if (!inVirusList()) return;
    const ActorTypePtr levelPanel = actorTypeOf(
        sayTo(actor, "HelpDisplay_Tools", "_customBlock_GetHelpDiplayFromInfectionType", {Value(_InfectionType)}));
    // No answer is no other panel: nothing is dimmed.
    if (!levelPanel || levelPanel == actor->getType()) return;
    for (const ActorPtr& a : actorsIn(_LinkedActors)) a->fadeTo(kDimmed, 0, &Easing::linear);
}

void HelpDisplay::_customBlock_CheckArrowControlActivation() {
    if (!_IsLinked) return;
    // Only the outer ends switch an arrow off: back at place 0 of the virus row, forward at place
    // 6 of the 7 rules. At the join both stay on, as browsing passes from one row to the other.
    if (inVirusList() && _PositionInList <= 0)
        sayTo(_ControlBack, "HelpControl_Code", "_customBlock_Discativate");
    else if (inRulesList() && _PositionInList >= double(_RulesExplanationsList->size()) - 1)
        sayTo(_ControlForwar, "HelpControl_Code", "_customBlock_Discativate");
}

// ---- moves ----

void HelpDisplay::_customBlock_SetTempXTempYFromDirection(double direction) {
    // Y grows downward, so 0 is up, 1 down, 2 left and 3 right, each by a full screen. Any other
    // value leaves the previous offset in place.
    if (direction == 0) {
        _tempX = 0;
        _tempY = -kScreenHeight;
    } else if (direction == 1) {
        _tempX = 0;
        _tempY = kScreenHeight;
    } else if (direction == 2) {
        _tempX = -kScreenWidth;
        _tempY = 0;
    } else if (direction == 3) {
        _tempX = kScreenWidth;
        _tempY = 0;
    }
}

void HelpDisplay::later(double ms, std::function<void(HelpDisplay&)> run) {
    std::weak_ptr<HelpDisplay> self = weakSelf<HelpDisplay>();
    Script::runLater(
        ms,
        [self, run = std::move(run)](TimedTask&) {
            if (auto s = self.lock()) run(*s);
        },
        actor);
}

// The panel and its glued actors start at once; the linked ones follow 20 ms apart. With 4 linked
// actors and direction 0, the last starts at 80 ms and takes 800 ms, and _moving clears at (4 *
// 0.02 + 0.8) * 1000 = 880 ms.
void HelpDisplay::_customBlock_MoveInAll(double direction) {
    if (_moving || !actor) return;
    _customBlock_SetTempXTempYFromDirection(direction);
    _moving = true;
    const double seconds = direction == 0 ? 0.8 : 0.5;
    actor->moveBy(_tempX, _tempY, seconds, &Easing::backOut);
    for (const ActorPtr& a : actorsIn(_GluedActors)) a->moveBy(_tempX, _tempY, seconds, &Easing::backOut);
    _TempNumber = 0;
    const auto linked = actorsIn(_LinkedActors);
    for (const ActorPtr& a : linked) {
        _TempNumber += 1;
        std::weak_ptr<trelvox::engine::Actor> follower = a;
        later(_TempNumber * 20, [follower, seconds](HelpDisplay& p) {
            // The offset is read when the task runs, not when it is made; _moving keeps another
            // move from overwriting it until then. The follower may have been taken away
            // meanwhile, hence the check.
            if (auto f = follower.lock(); isLive(f)) f->moveBy(p._tempX, p._tempY, seconds, &Easing::expoOut);
        });
    }
    // Busy until the last follower has arrived: the opening move is longer
    // than a hand-over's, and a panel laid out beside one still on its way
    // would stand where that one happened to be.
    later((double(linked.size()) * 0.02 + seconds) * 1000, [](HelpDisplay& p) { p._moving = false; });
}

// Everything leaves together in 0.6 s, with no stagger. Closing waits 600 ms and browsing 800 ms
// before the actors are taken away, so a longer move here needs longer waits there.
void HelpDisplay::_customBlock_MoveOutToDirection(double direction) {
    if (_moving || !actor) return;
    _customBlock_SetTempXTempYFromDirection(direction);
    _moving = true;
    actor->moveBy(_tempX, _tempY, 0.6, &Easing::backIn);
    for (const ActorPtr& a : actorsIn(_GluedActors)) a->moveBy(_tempX, _tempY, 0.6, &Easing::backIn);
    for (const ActorPtr& a : actorsIn(_LinkedActors)) a->moveBy(_tempX, _tempY, 0.6, &Easing::backIn);
    _TempNumber = 0;
    // No task clears _moving: a panel that moves out is never shown again
    // and is taken away soon after, so it takes no more requests. One let
    // through would leave a second panel or a second close behind.
}

// The tasks capture the offset given instead of reading _tempX and _tempY. With 3 linked actors
// and 0.5 s, _moving clears after 560 ms.
void HelpDisplay::_customBlock_MoveAll(double offset, double seconds) {
    if (_moving || !actor) return;
    _moving = true;
    actor->moveBy(offset, 0, seconds, &Easing::backInOut);
    for (const ActorPtr& a : actorsIn(_GluedActors)) a->moveBy(offset, 0, seconds, &Easing::backInOut);
    _TempNumber = 0;
    const auto linked = actorsIn(_LinkedActors);
    for (const ActorPtr& a : linked) {
        _TempNumber += 1;
        std::weak_ptr<trelvox::engine::Actor> follower = a;
        later(_TempNumber * 20, [follower, offset, seconds](HelpDisplay&) {
            if (auto f = follower.lock(); isLive(f)) f->moveBy(offset, 0, seconds, &Easing::expoInOut);
        });
    }
    later((double(linked.size()) * 0.02 + seconds) * 1000, [](HelpDisplay& p) { p._moving = false; });
}

// ---- browsing and closing ----

void HelpDisplay::_customBlock_MoveToNextHelp() {
    // Checked before a new panel is created: _customBlock_MoveOutToDirection would refuse a moving
    // panel too, but only after its replacement had been made.
    if (_moving) return;
    ActorTypePtr next;
    // From place 4 of the virus row, 4 < 4 fails and the next panel is place 0 of the rules; from
    // place 6 of the rules there is none and the call ends.
    if (inVirusList()) {
        next = _PositionInList < double(_VirusExplanationsList->size()) - 1
                   ? entry(_VirusExplanationsList, _PositionInList + 1)
                   : entry(_RulesExplanationsList, 0);
    } else if (inRulesList()) {
        if (!(_PositionInList < double(_RulesExplanationsList->size()) - 1)) return;
        next = entry(_RulesExplanationsList, _PositionInList + 1);
    } else {
        return;
    }
    _customBlock_CreateNewAtASideAndMove(next, 2);
}

void HelpDisplay::_customBlock_MoveToPreviousHelp() {
    if (_moving) return;
    ActorTypePtr previous;
    if (inVirusList()) {
        if (!(_PositionInList > 0)) return;
        previous = entry(_VirusExplanationsList, _PositionInList - 1);
    } else if (inRulesList()) {
        previous = _PositionInList > 0 ? entry(_RulesExplanationsList, _PositionInList - 1)
                                       : entry(_VirusExplanationsList, double(_VirusExplanationsList->size()) - 1);
    } else {
        return;
    }
    _customBlock_CreateNewAtASideAndMove(previous, 3);
}

void HelpDisplay::_customBlock_CreateNewAtASideAndMove(const ActorTypePtr& type, double direction) {
    if (!actor) return;
    // Read before the move out starts, so that the new panel lines up: with x at 50 and direction
    // 2 it is made at 690, and its own move of -640 brings it to 50.
    const double x = actor->getX(), y = actor->getY();
    ActorPtr next =
        type ? Script::createRecycledActor(type, direction == 2 ? x + kScreenWidth : x - kScreenWidth, y, Script::FRONT)
             : nullptr;
    // A panel the data lacks: the help stays as it is, rather than leave
    // with nothing to come in its place and the level waiting for its close.
    if (!next) return;
    _TempActor = next;
    sayTo(_TempActor, "HelpDisplay_Code", "_customBlock_SetInfectionType", {Value(_InfectionType)});
    _customBlock_MoveOutToDirection(direction);
    // The old panel needs 600 ms to leave, and the new one starts at 800 ms. The message goes out
    // first, since _customBlock_KillAll recycles the actor this task is bound to.
    later(800, [direction](HelpDisplay& p) {
        sayTo(p._TempActor, "HelpDisplay_Code", "_customBlock_MoveInAll", {Value(direction)});
        p._customBlock_KillAll();
    });
}

void HelpDisplay::_customBlock_RemoveHelpDisplay() {
    if (_moving) return;
    _customBlock_MoveOutToDirection(1);
    sayToScene("Sound_Manager", "_customBlock_StopLoop", {Value(kHelpLoopIndex)});
    // The wait matches the 0.6 s of the move out. HelpShown goes back to false so that the next
    // help opened starts the music again, and _customBlock_KillAll comes last because it takes
    // away the panel itself.
    later(600, [](HelpDisplay& p) {
        shoutToScene("_customEvent_RemoveHelp");
        setGameAttribute("HelpShown", Value(false));
        p._customBlock_KillAll();
    });
}

// Stays true once a panel has started to move out, so its arrows refuse clicks until it is gone.
bool HelpDisplay::_customBlock_GetMoving() { return _moving; }

// Text actors are told to remove themselves, the other parts are recycled here, and the panel goes
// last. If the text type cannot be looked up, every live part is recycled.
void HelpDisplay::_customBlock_KillAll() {
    const ActorTypePtr text = Script::getActorType(kTextActor);
    for (const ListRef& list : {_GluedActors, _LinkedActors})
        for (const ActorPtr& a : actorsIn(list)) {
            // One taken away already is left alone.
            if (!isLive(a)) continue;
            if (text && a->getType() == text)
                sayTo(a, "TextHelp_Code", "_customBlock_KillSelf");
            else
                Script::recycleActor(a);
        }
    if (actor) Script::recycleActor(actor->self());
}

// Changes opacity only: the parts stay placed and listed, so a fade in can bring back what a fade
// out hid.
void HelpDisplay::fadeAll(double alpha, double seconds) {
    for (const ListRef& list : {_GluedActors, _LinkedActors})
        for (const ActorPtr& a : actorsIn(list)) a->fadeTo(alpha, seconds, &Easing::linear);
    if (actor) actor->fadeTo(alpha, seconds, &Easing::linear);
}

void HelpDisplay::_customBlock_FadeInAll(double seconds) { fadeAll(1, seconds); }

void HelpDisplay::_customBlock_FadeOutAll(double seconds) { fadeAll(0, seconds); }

}  // namespace game::scripts
