#pragma once

#include <memory>
#include <string>

#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// The achievement card of the level select: one achievement at a time with
// its date line, title, quote and author, its link and two share buttons.
// A hide waits 20 ms and never closes a card the pointer rests on; such a
// card closes when the pointer leaves it.
class AchievementCard : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_720")
    static constexpr int TEXT_TYPE = 537;
    static constexpr int LINK_TYPE = 760;
    static constexpr int FACEBOOK_TYPE = 837;
    static constexpr int TWITTER_TYPE = 839;
    static constexpr const char* LAYER = "achievment";
    static constexpr int CREATION_DELAY_MS = 250;
    static constexpr int HIDE_DELAY_MS = 20;

    using ActorScript::ActorScript;

    std::shared_ptr<trelvox::engine::Actor> _ActorDate;
    std::shared_ptr<trelvox::engine::Actor> _ActorTitle;
    std::shared_ptr<trelvox::engine::Actor> _ActorText;
    double _PosX = 207;
    double _TextX = 8;
    double _TextY = 48;
    double _DateY = 12;
    double _TitleY = 30;
    std::shared_ptr<trelvox::engine::Actor> _ActorLink;
    double _LinkX = 394;
    bool _Inside = false;
    std::string _TempText;
    bool _KeepShowing = false;
    bool _Appearing = false;
    bool _showing = false;
    bool _CreationlDelay = false;
    double _ApparitionTime = 0.2;
    std::shared_ptr<trelvox::engine::Actor> _ShareTwitter;
    std::shared_ptr<trelvox::engine::Actor> _ShareFacebook;
    double _ShareY = 96;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_ShowAchievmentAt(double index, double y);
    void _customBlock_HideAchievment();
    void _customBlock_SetAchivementStyle(double index);

private:
    void fill(double index);
    void hideStep();
    std::string ask(const std::string& block, double index);
};

// The card's link button: drawn and active only while the shown achievement
// has a link, which a press opens.
class AchievementLink : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_760")

    using ActorScript::ActorScript;

    bool _LinkActive = false;
    std::string _link;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    // An achievement without a link hides the button, so that no press
    // opens the page of the one shown before.
    void _customBlock_SetLinkAndShow(const std::string& link);
    void _customBlock_HideLink();
};

}  // namespace game::scripts
