#include "game/scripts/story/AchievementCard.h"

#include "game/scripts/story/StoryHelpers.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::MemberTable;
using trelvox::behavior::Script;
using trelvox::engine::Actor;
using trelvox::engine::ActorPtr;
using trelvox::utils::motion::Easing;

// An actor of the type on the layer, or none when the game has no such type.
ActorPtr createOn(const trelvox::models::scene::RegularLayer* layer, int typeID, double x, double y) {
    auto type = Script::getActorType(typeID);
    if (!layer || !type) return nullptr;
    Script::createRecycledActorOnLayer(type, x, y, *layer);
    return Script::getLastCreatedActor();
}

void placeAt(const ActorPtr& a, double x, double y) {
    if (a) a->moveTo(x, y, 0, &Easing::linear);
}

void setText(const ActorPtr& a, const std::string& text) { sayTo(a, "TextHelp_Code", "_customBlock_SetText", {text}); }

}  // namespace

// ---- the card ----

AchievementCard::AchievementCard(Actor* actor) : ActorScript(actor) {
    nameMap.set("ActorDate", "_ActorDate");
    nameMap.set("ActorTitle", "_ActorTitle");
    nameMap.set("ActorText", "_ActorText");
    nameMap.set("PosX", "_PosX");
    nameMap.set("TextX", "_TextX");
    nameMap.set("TextY", "_TextY");
    nameMap.set("DateY", "_DateY");
    nameMap.set("TitleY", "_TitleY");
    nameMap.set("ActorLink", "_ActorLink");
    nameMap.set("LinkX", "_LinkX");
    nameMap.set("Inside", "_Inside");
    nameMap.set("TempText", "_TempText");
    nameMap.set("KeepShowing", "_KeepShowing");
    nameMap.set("Appearing", "_Appearing");
    nameMap.set("showing", "_showing");
    nameMap.set("CreationDelay", "_CreationlDelay");
    nameMap.set("ApparitionTime", "_ApparitionTime");
    nameMap.set("ShareTwitter", "_ShareTwitter");
    nameMap.set("ShareFacebook", "_ShareFacebook");
    nameMap.set("ShareY", "_ShareY");
}

const MemberTable& AchievementCard::table() {
    static const MemberTable t = [] {
        MemberTable m(&ActorScript::table());
        m.field("_ActorDate", &AchievementCard::_ActorDate)
            .field("_ActorTitle", &AchievementCard::_ActorTitle)
            .field("_ActorText", &AchievementCard::_ActorText)
            .field("_PosX", &AchievementCard::_PosX)
            .field("_TextX", &AchievementCard::_TextX)
            .field("_TextY", &AchievementCard::_TextY)
            .field("_DateY", &AchievementCard::_DateY)
            .field("_TitleY", &AchievementCard::_TitleY)
            .field("_ActorLink", &AchievementCard::_ActorLink)
            .field("_LinkX", &AchievementCard::_LinkX)
            .field("_Inside", &AchievementCard::_Inside)
            .field("_TempText", &AchievementCard::_TempText)
            .field("_KeepShowing", &AchievementCard::_KeepShowing)
            .field("_Appearing", &AchievementCard::_Appearing)
            .field("_showing", &AchievementCard::_showing)
            .field("_CreationlDelay", &AchievementCard::_CreationlDelay)
            .field("_ApparitionTime", &AchievementCard::_ApparitionTime)
            .field("_ShareTwitter", &AchievementCard::_ShareTwitter)
            .field("_ShareFacebook", &AchievementCard::_ShareFacebook)
            .field("_ShareY", &AchievementCard::_ShareY)
            .method("_customBlock_ShowAchievmentAt", &AchievementCard::_customBlock_ShowAchievmentAt)
            .method("_customBlock_HideAchievment", &AchievementCard::_customBlock_HideAchievment)
            .method("_customBlock_SetAchivementStyle", &AchievementCard::_customBlock_SetAchivementStyle)
            .method("init", &AchievementCard::init)
            .method("forwardMessage", &AchievementCard::forwardMessage);
        return m;
    }();
    return t;
}

void AchievementCard::init() {
    if (!actor) return;
    auto self = weakSelf<AchievementCard>();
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
    _ActorDate = createOn(layer.get(), TEXT_TYPE, x + _TextX, y + _DateY);
    _ActorTitle = createOn(layer.get(), TEXT_TYPE, x + _TextX, y + _TitleY);
    _ActorText = createOn(layer.get(), TEXT_TYPE, x + _TextX, y + _TextY);
    _ActorLink = createOn(layer.get(), LINK_TYPE, x + _LinkX, y + _TitleY + 4);
    _ShareFacebook = createOn(layer.get(), FACEBOOK_TYPE, x + _LinkX - 27, y + _ShareY);
    _ShareTwitter = createOn(layer.get(), TWITTER_TYPE, x + _LinkX, y + _ShareY);

    sayTo(_ActorDate, "TextHelp_Code", "_customBlock_SetTypeAndText", {12, ""});
    sayTo(_ActorTitle, "TextHelp_Code", "_customBlock_SetTypeAndText", {13, ""});
    sayTo(_ActorText, "TextHelp_Code", "_customBlock_SetTypeAndText", {14, ""});
    _customBlock_HideAchievment();

    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || state != story::MOUSE_ENTER || !s->_KeepShowing) return;
        setGameAttribute("HelpShown", true);
        s->_Inside = true;
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || state != story::MOUSE_LEAVE || !s->_Inside) return;
        s->_Inside = false;
        s->_customBlock_HideAchievment();
    });
}

void AchievementCard::_customBlock_ShowAchievmentAt(double index, double y) {
    if (_Appearing || _CreationlDelay) return;
    // No card for what has no entry (the introduction's level, or no text in
    // this language): an empty card would only hide the map.
    if (ask("_customBlock_GetTitle", index).empty()) return;
    _Appearing = true;
    _showing = true;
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
    runLater(
        _ApparitionTime * 1000,
        [self, index](trelvox::engine::TimedTask&) {
            if (auto s = self.lock()) s->fill(index);
        },
        actor);
}

std::string AchievementCard::ask(const std::string& block, double index) {
    return story::textOf(actor->say("Achievment_Text", block, {index}));
}

void AchievementCard::fill(double index) {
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
    _KeepShowing = true;
}

void AchievementCard::_customBlock_SetAchivementStyle(double index) {
    if (index == 1 || index == 37) {
        actor->setAnimation("pangolin");
        return;
    }
    const bool counted = whole(actor->say("Achievment_Text", "_customBlock_GetDisplayCount", {index})) != 0;
    actor->setAnimation(counted ? "death" : "normal");
}

void AchievementCard::_customBlock_HideAchievment() {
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

AchievementLink::AchievementLink(Actor* actor) : ActorScript(actor) {
    nameMap.set("LinkActive", "_LinkActive");
    nameMap.set("link", "_link");
}

const MemberTable& AchievementLink::table() {
    static const MemberTable t = [] {
        MemberTable m(&ActorScript::table());
        m.field("_LinkActive", &AchievementLink::_LinkActive)
            .field("_link", &AchievementLink::_link)
            .method("_customBlock_SetLinkAndShow", &AchievementLink::_customBlock_SetLinkAndShow)
            .method("_customBlock_HideLink", &AchievementLink::_customBlock_HideLink)
            .method("init", &AchievementLink::init)
            .method("forwardMessage", &AchievementLink::forwardMessage);
        return m;
    }();
    return t;
}

void AchievementLink::init() {
    if (!actor) return;
    auto self = weakSelf<AchievementLink>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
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
    actor->disableActorDrawing();
    _LinkActive = false;
}

void registerAchievementCard(trelvox::behavior::ClassRegistry& registry) {
    registry.addActorScript<AchievementCard>(AchievementCard::CLASS_NAME);
    registry.addActorScript<AchievementLink>(AchievementLink::CLASS_NAME);
}

}  // namespace game::scripts
