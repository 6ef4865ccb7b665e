#pragma once

#include <functional>
#include <memory>
#include <string>

#include "trelvox/base/Value.h"
#include "trelvox/behavior/ActorScript.h"

namespace trelvox::models::actor {
class ActorType;
}

namespace game::scripts {

// A help panel. The game's help is a row of twelve panels, one actor type
// each: five explain the virus kinds, seven the rules. The panel knows the
// row: the two lists of panel types, the panel's own place in them, and
// which panels the player has unlocked ("MaxHelpV" counted from the end of
// the virus list, "MaxHelpR" from the start of the rules list; both only
// ever raised).
//
// It is also the carousel that shows the row: opened, it lays itself out
// (title, flavour text, sketches with captions, or "?" when locked; the
// arrows and the close button), slides up onto the screen, hands over to a
// new panel slid in from the side when the player browses, and slides down
// and takes its whole group away when the player closes the help.
class HelpDisplay : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_257_257_HelpDisplayCode")
    TRELVOX_SCRIPT_USES()
    using ActorTypePtr = std::shared_ptr<trelvox::models::actor::ActorType>;
    using ActorPtr = std::shared_ptr<trelvox::engine::Actor>;

    using ActorScript::ActorScript;

    // ---- what the game data gives each panel type ----
    // 2 shows two sketches, 1 one, any other value none.
    double _InfoType = 1;
    std::string _ENTitle;
    std::string _FRTitle;
    std::string _ENFlavor;
    std::string _FRFlavor;
    ActorTypePtr _Sketch1;
    ActorTypePtr _Sketch2;
    std::string _ENSketch1Title;
    std::string _ENSketch1Text;
    std::string _FRSketch1Title;
    std::string _FRSketch1Text;
    std::string _ENSketch2Title;
    std::string _ENSketch2Text;
    std::string _FRSketch2Title;
    std::string _FRSketch2Text;

    // ---- working state ----
    // Texts and sketches: they follow the panel a little later, and are dimmed.
    trelvox::base::ListRef _LinkedActors;
    // Arrows, close button and the texts of a locked panel: they move with it.
    trelvox::base::ListRef _GluedActors;
    ActorPtr _TempActor;
    ActorPtr _ControlBack;
    ActorPtr _ControlForwar;
    // Set while the group moves, and for good once it moves out: every
    // move, browse and close request is refused meanwhile.
    bool _moving = false;
    double _tempX = 0;
    double _tempY = 0;
    double _TempNumber = 0;
    double _InfectionType = 0;
    // In the browsable row: it has arrows and can be shown locked.
    bool _IsLinked = false;
    // The panel's own copies of the row: each is a list of its own, never
    // the one in "TempList", so the two are compared by identity and nothing
    // that empties "TempList" empties them.
    trelvox::base::ListRef _VirusExplanationsList;
    trelvox::base::ListRef _RulesExplanationsList;
    // The list the panel's own type is in; none when it is in neither.
    trelvox::base::ListRef _CurrentExplanationsList;
    double _PositionInList = 0;
    ActorTypePtr _tempActorType;

    // The first panel of a help starts the help music; then the lists.
    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    // ---- the row and its unlocking ----
    // "TempList" := a new list of the row's panel types, returned. An id
    // the data does not define leaves none at its place.
    static trelvox::base::ListRef _customBlock_GlobalGetVirusExplainationsList();
    static trelvox::base::ListRef _customBlock_GlobalGetRulesList();
    // Whether the panel of that type is unlocked; false for a type in
    // neither list or none. The level manager calls it directly. Leaves
    // "TempList" empty and "TempNumber" at the type's place when found; the
    // rules list and 7 otherwise.
    static bool _customBlock_GlobalHasHelpBeenShown(const ActorTypePtr& type);

    void _customBlock_CreateVirusExplanationsList();
    void _customBlock_CreateRulesList();
    void _customBlock_SetSelfPositionIfInList(const trelvox::base::ListRef& list);
    bool _customBlock_IsHelpUnlocked();
    // Unlocks this panel and, unless it is a virus panel, the virus panel
    // of the level's infection type (asked of "HelpDisplay_Tools").
    void _customBlock_UpdateUnlockedHelp();

    // ---- the carousel ----
    // Opened from a level: unlocks, lays out, dims, slides up.
    void _customBlock_InitializeNewHelpDisplay(double infectionType);
    // Opened on its own: no arrows, never locked, nothing unlocked.
    void _customBlock_InitializeNewHelpUninked();
    // A panel made while browsing: linked and laid out where it stands.
    void _customBlock_SetInfectionType(double infectionType);
    void _customBlock_SetUpDisplay();
    void _customBlock__PlaceSketch(const ActorTypePtr& sketch, const std::string& title, const std::string& text,
                                   double offset);
    void _customBlock_FadeVirusNotBeingPlayer();
    void _customBlock_CheckArrowControlActivation();
    void _customBlock_SetTempXTempYFromDirection(double direction);
    void _customBlock_MoveInAll(double direction);
    void _customBlock_MoveOutToDirection(double direction);
    void _customBlock_MoveAll(double offset, double seconds);
    void _customBlock_MoveToNextHelp();
    void _customBlock_MoveToPreviousHelp();
    void _customBlock_CreateNewAtASideAndMove(const ActorTypePtr& type, double direction);
    void _customBlock_RemoveHelpDisplay();
    bool _customBlock_GetMoving();
    void _customBlock_KillAll();
    void _customBlock_FadeInAll(double seconds);
    void _customBlock_FadeOutAll(double seconds);

private:
    bool inVirusList() const { return _CurrentExplanationsList && _CurrentExplanationsList == _VirusExplanationsList; }
    bool inRulesList() const { return _CurrentExplanationsList && _CurrentExplanationsList == _RulesExplanationsList; }
    // An actor of the type with its top-left corner at (x, y), or centred there.
    ActorPtr place(int typeID, double x, double y);
    ActorPtr placeCentred(int typeID, double x, double y);
    // A text actor showing the text in the style, kept in the list; without
    // a text (none in the player's language) it shows nothing.
    void placeText(double x, double y, double style, const std::string* text, const trelvox::base::ListRef& into);
    void placeControl(int typeID, double x, double y, ActorPtr* keep);
    void fadeAll(double alpha, double seconds);
    // Runs on this panel after the delay, unless the panel has gone by then.
    void later(double ms, std::function<void(HelpDisplay&)> run);
};

}  // namespace game::scripts
