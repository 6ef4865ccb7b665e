#pragma once

#include <string>

#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// A share button of the achievement card: shown with an entry, a press opens
// the share page of its network (0 Facebook, 1 Twitter) with the entry's
// texts in the address, for the player to post.
class ShareAchievement : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_331_331_ShareAchievementCode")
    static constexpr const char* FACEBOOK_SHARE = "https://www.facebook.com/sharer/sharer.php?u=";
    static constexpr const char* TWITTER_SHARE = "https://twitter.com/intent/tweet?text=";

    explicit ShareAchievement(trelvox::engine::Actor* actor);

    bool _IsActive = false;
    std::string _sharedURL;
    std::string _TemptExt;
    double _Media = 0;
    std::string _Site;
    std::string _TempTextUrl;
    std::string _date;
    std::string _title;
    std::string _text;
    std::string _mediaLink;
    std::string _EndWordEN;
    std::string _EndWordFR;
    std::string _autor;
    double _LevelNumber = 0;
    std::string _EndWordTwitterEN;
    std::string _EndWordTwitterFR;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock__ShowShareAchievement(double entry);
    void _customBlock_HideShareAchievement();
    std::string _customBlock_ShortenText(const std::string& text, double limit);
    // The stored text's accents and the two separators of an address
    // escaped, as earlier callers know it. The addresses opened are encoded
    // whole by encodeQueryValue instead.
    std::string _customBlock_MakeTextUrlCompatible(const std::string& text);
    void _customBlock_SetLinkToFacebook();
    void _customBlock_SetLinkToTwitter();

    // ---- the text work of the addresses ----
    // The stored text with its "~x" escapes turned into UTF-8.
    static std::string decodeEscapes(const std::string& text);
    // Every byte but the unreserved characters of an address as "%" and two
    // upper-case hexadecimal digits.
    static std::string encodeQueryValue(const std::string& utf8);
    // The letters a to z as A to Z; every other byte stays.
    static std::string upperCase(const std::string& text);

private:
    // The text the button's own "Achievment_Text" answers for the entry.
    std::string askTexts(const std::string& block);
    // The closing words of the player's language.
    std::string closing(const std::string& english, const std::string& french) const;
};

}  // namespace game::scripts
