/*
 * Shows one achievement at a time on a card made of the card's own actor and six helpers: three
 * texts, a link button and two share buttons. init creates the helpers once; a show moves them
 * into place, fades the card in and fills it when the fade is over, and a hide empties it after a
 * short wait. The flags for appearing, showing, keeping and pointer inside settle what happens
 * when these timed steps overlap. The texts are asked from another script on the card's actor. The
 * link button is a script of its own that reacts to press, enter and leave.
 */
#include "game/scripts/story/AchievementCard.h"

#include "game/scripts/story/StoryHelpers.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;
using trelvox::utils::motion::Easing;

// An actor of the type on the layer, or none when the game has no such type.
ActorPtr createOn(const trelvox::models::scene::RegularLayer* layer, int typeID, double x, double y) {
    auto type = Script::getActorType(typeID);
    // A missing layer gives none as well, so the card can be left without some or all of its
    // helpers; placeAt passes over those.
    if (!layer || !type) return nullptr;
    Script::createRecycledActorOnLayer(type, x, y, *layer);
    return Script::getLastCreatedActor();
}

// The duration is 0, so the actor jumps to its place instead of gliding there.
void placeAt(const ActorPtr& a, double x, double y) {
    if (a) a->moveTo(x, y, 0, &Easing::linear);
}

void setText(const ActorPtr& a, const std::string& text) { sayTo(a, "TextHelp_Code", "_customBlock_SetText", {text}); }

}  // namespace

// ---- the card ----

TRELVOX_SCRIPT_MEMBERS(AchievementCard, ActorScript) {
    TRELVOX_ATTRIBUTE(_ActorDate);
    TRELVOX_ATTRIBUTE(_ActorTitle);
    TRELVOX_ATTRIBUTE(_ActorText);
    TRELVOX_ATTRIBUTE(_PosX);
    TRELVOX_ATTRIBUTE(_TextX);
    TRELVOX_ATTRIBUTE(_TextY);
    TRELVOX_ATTRIBUTE(_DateY);
    TRELVOX_ATTRIBUTE(_TitleY);
    TRELVOX_ATTRIBUTE(_ActorLink);
    TRELVOX_ATTRIBUTE(_LinkX);
    TRELVOX_ATTRIBUTE(_Inside);
    TRELVOX_ATTRIBUTE(_TempText);
    TRELVOX_ATTRIBUTE(_KeepShowing);
    TRELVOX_ATTRIBUTE(_Appearing);
    TRELVOX_ATTRIBUTE(_showing);
    TRELVOX_ATTRIBUTE_AS(_CreationlDelay, "CreationDelay");
    TRELVOX_ATTRIBUTE(_ApparitionTime);
    TRELVOX_ATTRIBUTE(_ShareTwitter);
    TRELVOX_ATTRIBUTE(_ShareFacebook);
    TRELVOX_ATTRIBUTE(_ShareY);
    TRELVOX_METHOD(_customBlock_ShowAchievmentAt);
    TRELVOX_METHOD(_customBlock_HideAchievment);
    TRELVOX_METHOD(_customBlock_SetAchivementStyle);
}

void AchievementCard::init() {
    if (!actor) return;
    auto self = weakSelf<AchievementCard>();
    // For the first 250 ms a show request is dropped, not kept for later.
    _CreationlDelay = true;
    runLater(
        CREATION_DELAY_MS,
        [self](trelvox::engine::TimedTask&) {
            if (auto s = self.lock()) s->_CreationlDelay = false;
        },
        actor);

    const double x = actor->getX();
    const double y = actor->getY();
    auto layer = engine ? engine->getLayerByName(LAYER) : nullptr;
    // Created at the card's present place for now; each show moves the helpers again, relative to
    // _PosX and the requested height.
    _ActorDate = createOn(layer.get(), TEXT_TYPE, x + _TextX, y + _DateY);
    _ActorTitle = createOn(layer.get(), TEXT_TYPE, x + _TextX, y + _TitleY);
    _ActorText = createOn(layer.get(), TEXT_TYPE, x + _TextX, y + _TextY);
    _ActorLink = createOn(layer.get(), LINK_TYPE, x + _LinkX, y + _TitleY + 4);
    _ShareFacebook = createOn(layer.get(), FACEBOOK_TYPE, x + _LinkX - 27, y + _ShareY);
    _ShareTwitter = createOn(layer.get(), TWITTER_TYPE, x + _LinkX, y + _ShareY);

    // Each text gets its style once, here. Later calls change only the text, so font, alignment
    // and the wrap at 400 stay.
    sayTo(_ActorDate, "TextHelp_Code", "_customBlock_SetTypeAndText", {12, ""});
    sayTo(_ActorTitle, "TextHelp_Code", "_customBlock_SetTypeAndText", {13, ""});
    sayTo(_ActorText, "TextHelp_Code", "_customBlock_SetTypeAndText", {14, ""});
    // Makes a new card start hidden: the hide takes effect after its 20 ms wait.
    _customBlock_HideAchievment();

    // Entering counts only once the card is filled, so a pointer that crosses a hidden or still
    // appearing card does not hold it open.
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || state != story::MOUSE_ENTER || !s->_KeepShowing) return;
        setGameAttribute("HelpShown", true);
        s->_Inside = true;
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || state != story::MOUSE_LEAVE || !s->_Inside) return;
        // Cleared before the hide is asked for, because hideStep gives up while the pointer counts
        // as inside.
        s->_Inside = false;
        s->_customBlock_HideAchievment();
    });
}

void AchievementCard::_customBlock_ShowAchievmentAt(double index, double y) {
    // While one card is appearing, a request for another is ignored: the first one wins.
    if (_Appearing || _CreationlDelay) return;
    // No card for what has no entry (the introduction's level, or no text in
    // this language): an empty card would only hide the map.
    if (ask("_customBlock_GetTitle", index).empty()) return;
    // Set only after the title check. Set earlier, a request without a title would leave it true
    // with no fill to clear it, and later shows would all be refused.
    _Appearing = true;
    _showing = true;
    // With the default offsets and y 100, the card lands at (207, 100), the date at (215, 112),
    // the title at (215, 130), the text at (215, 148) and the link at (601, 134).
    placeAt(actor->self(), _PosX, y);
    placeAt(_ActorDate, _PosX + _TextX, y + _DateY);
    placeAt(_ActorTitle, _PosX + _TextX, y + _TitleY);
    placeAt(_ActorText, _PosX + _TextX, y + _TextY);
    placeAt(_ActorLink, _PosX + _LinkX, y + _TitleY + 4);
    placeAt(_ShareFacebook, _PosX + _LinkX - 30, y + _ShareY);
    placeAt(_ShareTwitter, _PosX + _LinkX, y + _ShareY);
    _customBlock_SetAchivementStyle(index);
    actor->fadeTo(1, _ApparitionTime, &Easing::linear);
    auto self = weakSelf<AchievementCard>();
    // The same length as the fade, 0.2 s or 200 ms by default, so the texts appear on a card that
    // is fully visible.
    runLater(
        _ApparitionTime * 1000,
        [self, index](trelvox::engine::TimedTask&) {
            if (auto s = self.lock()) s->fill(index);
        },
        actor);
}

// The text script has to sit on the same actor as the card, since the question goes to the card's
// own actor.
std::string AchievementCard::ask(const std::string& block, double index) {
    return story::textOf(actor->say("Achievment_Text", block, {index}));
}

void AchievementCard::fill(double index) {
    // Cleared even when the card was hidden meanwhile, or no later show would get through. A hide
    // at 50 ms, for example, makes the fill at 200 ms stop at the next line.
    _Appearing = false;
    if (!_showing) return;
    // A hide that came just before this show has put the card out at once:
    // the filled card is shown whole again.
    actor->fadeTo(1, 0, &Easing::linear);
    setText(_ActorDate, ask("_customBlock_GetDateAndCount", index));
    setText(_ActorTitle, ask("_customBlock_GetTitle", index));
    setText(_ActorText, ask("_customBlock_GetText", index) + "\n" + ask("_customBlock_GetAutor", index));
    sayTo(_ShareFacebook, "ShareAchievement_Code", "_customBlock__ShowShareAchievement", {index});
    sayTo(_ShareTwitter, "ShareAchievement_Code", "_customBlock__ShowShareAchievement", {index});
    _TempText = ask("_customBlock_GetLink", index);
    sayTo(_ActorLink, "ActorEvents_760", "_customBlock_SetLinkAndShow", {_TempText});
    // Set last, once the content is in place: from here on an entering pointer holds the card
    // open.
    _KeepShowing = true;
}

void AchievementCard::_customBlock_SetAchivementStyle(double index) {
    // Entries 1 and 37 are the two pangolin entries, the first and last rows of the text table,
    // and they get their own look before the count is considered.
    if (index == 1 || index == 37) {
        actor->setAnimation("pangolin");
        return;
    }
    // Entry 6 has count number 0, which is a real count, so it gets "death"; entry 2 has -1 and
    // gets "normal".
    const bool counted = whole(actor->say("Achievment_Text", "_customBlock_GetDisplayCount", {index})) != 0;
    actor->setAnimation(counted ? "death" : "normal");
}

void AchievementCard::_customBlock_HideAchievment() {
    // Cleared at once, while the visible part waits: a fill still pending sees it and leaves the
    // card empty. The 20 ms give the pointer time to enter the card and hold it.
    _showing = false;
    auto self = weakSelf<AchievementCard>();
    runLater(
        HIDE_DELAY_MS,
        [self](trelvox::engine::TimedTask&) {
            if (auto s = self.lock()) s->hideStep();
        },
        actor);
}

void AchievementCard::hideStep() {
    // The card stays as it is here; the leave listener asks for a new hide later.
    if (_Inside) return;
    setGameAttribute("HelpShown", false);
    _KeepShowing = false;
    actor->fadeTo(0, 0, &Easing::linear);
    setText(_ActorDate, "");
    setText(_ActorTitle, "");
    setText(_ActorText, "");
    sayTo(_ActorLink, "ActorEvents_760", "_customBlock_HideLink");
    sayTo(_ShareFacebook, "ShareAchievement_Code", "_customBlock_HideShareAchievement");
    sayTo(_ShareTwitter, "ShareAchievement_Code", "_customBlock_HideShareAchievement");
}

// ---- the link button ----

TRELVOX_SCRIPT_MEMBERS(AchievementLink, ActorScript) {
    TRELVOX_ATTRIBUTE(_LinkActive);
    TRELVOX_ATTRIBUTE(_link);
    TRELVOX_METHOD(_customBlock_SetLinkAndShow);
    TRELVOX_METHOD(_customBlock_HideLink);
}

void AchievementLink::init() {
    if (!actor) return;
    auto self = weakSelf<AchievementLink>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        // The active flag is tested here because the button keeps its listeners, and its last
        // address, while it is hidden.
        if (!s || !s->isEnabled() || state != story::MOUSE_PRESS || !s->_LinkActive) return;
        shoutToScene(std::string("_customEvent_") + "SoundClick");
        openURLInBrowser(s->_link);
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (s && s->isEnabled() && state == story::MOUSE_ENTER) s->actor->growTo(1.1, 1.1, 0.1, &Easing::linear);
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (s && s->isEnabled() && state == story::MOUSE_LEAVE) s->actor->growTo(1, 1, 0.1, &Easing::linear);
    });
}

void AchievementLink::_customBlock_SetLinkAndShow(const std::string& link) {
    if (link.empty()) {
        _customBlock_HideLink();
        return;
    }
    actor->enableActorDrawing();
    _LinkActive = true;
    _link = link;
}

void AchievementLink::_customBlock_HideLink() {
    // Only the drawing and the flag change; _link keeps its old value, and the flag alone stops a
    // press from opening it.
    actor->disableActorDrawing();
    _LinkActive = false;
}

}  // namespace game::scripts
