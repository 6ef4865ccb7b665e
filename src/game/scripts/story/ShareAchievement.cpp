/*
 * Turns the texts of one achievement entry into a web address and opens it in the browser. Showing
 * the button comes first: it stores the entry, fetches its texts from another script on the same
 * actor and makes presses count. A press then picks a builder by _Media; the builder asks for its
 * date line, joins the texts, decodes their "~x" escapes and percent-encodes the result. Hiding
 * the button makes presses idle again but keeps the fetched texts until the next showing.
 */
#include "game/scripts/story/ShareAchievement.h"

#include <cmath>
#include <cstdio>

#include "game/scripts/story/StoryHelpers.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;

constexpr int kFacebook = 0;
constexpr int kTwitter = 1;
// Entries 1 to 36 are the levels' own; 37, the end of the story, has no score.
constexpr int kLastLevelEntry = 36;

// The shortest form of up to 15 significant digits: 7 as "7", 2.5 as "2.5".
std::string numberText(double d) {
    // The longest result has 22 characters, such as a sign, 15 digits, a point and "e-308", so 32
    // bytes hold it with its end mark.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty: it would be found at every
    // position and the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes codes up to 0xFFFF, which is as far as four hexadecimal digits reach, so three bytes are
// enough. For example 0xE9 takes the two-byte branch: 0xC0 | 3 gives 0xC3, and 0x80 | 0x29 gives
// 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    // A lone surrogate is no character: the replacement character stands in.
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

ShareAchievement::ShareAchievement(trelvox::engine::Actor* actor) : ActorScript(actor) {
    // Already percent-encoded, and therefore joined to the addresses as it is; a pass through
    // encodeQueryValue would turn each "%" into "%25".
    _Site = "https%3A%2F%2Ftrelvox.example%2F";
    _EndWordEN = "Try Trelvox! A memory card game about an epidemic, where every pair you find heals its neighbours.";
    _EndWordFR =
        "Testez Trelvox ! Un jeu de m~x00e9moire sur une ~x00e9pid~x00e9mie, o~x00f9 chaque paire trouv~x00e9e "
        "gu~x00e9rit ses voisins.";
    _EndWordTwitterEN = "Try Trelvox!";
    _EndWordTwitterFR = "Testez Trelvox !";
}

TRELVOX_SCRIPT_MEMBERS(ShareAchievement, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_IsActive);
    TRELVOX_ATTRIBUTE(_sharedURL);
    TRELVOX_ATTRIBUTE(_TemptExt);
    TRELVOX_ATTRIBUTE(_Media);
    TRELVOX_ATTRIBUTE(_Site);
    TRELVOX_ATTRIBUTE(_TempTextUrl);
    TRELVOX_ATTRIBUTE_AS(_date, "_date");
    TRELVOX_ATTRIBUTE_AS(_title, "_title");
    TRELVOX_ATTRIBUTE_AS(_text, "_text");
    TRELVOX_ATTRIBUTE_AS(_mediaLink, "_mediaLink");
    TRELVOX_ATTRIBUTE_AS(_EndWordEN, "EndWord_EN");
    TRELVOX_ATTRIBUTE_AS(_EndWordFR, "EndWord_FR");
    TRELVOX_ATTRIBUTE_AS(_autor, "_autor");
    TRELVOX_ATTRIBUTE_AS(_LevelNumber, "_LevelNumber");
    TRELVOX_ATTRIBUTE_AS(_EndWordTwitterEN, "EndWordTwitter_EN");
    TRELVOX_ATTRIBUTE_AS(_EndWordTwitterFR, "EndWordTwitter_FR");
    TRELVOX_METHOD(_customBlock__ShowShareAchievement);
    TRELVOX_METHOD(_customBlock_HideShareAchievement);
    TRELVOX_METHOD(_customBlock_ShortenText);
    TRELVOX_METHOD(_customBlock_MakeTextUrlCompatible);
    TRELVOX_METHOD(_customBlock_SetLinkToFacebook);
    TRELVOX_METHOD(_customBlock_SetLinkToTwitter);
}

void ShareAchievement::init() {
    _sharedURL = "";
    if (!actor) return;
    auto self = weakSelf<ShareAchievement>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (s && s->isEnabled() && state == story::MOUSE_ENTER) s->actor->growTo(1.1, 1.1, 0.1);
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (s && s->isEnabled() && state == story::MOUSE_LEAVE) s->actor->growTo(1, 1, 0.1);
    });
    // Unlike the two listeners above, this one also needs _IsActive, so a press counts only
    // between a showing and the next hiding. A _Media other than 0 or 1 opens nothing.
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || state != story::MOUSE_PRESS || !s->_IsActive) return;
        if (s->_Media == kFacebook)
            s->_customBlock_SetLinkToFacebook();
        else if (s->_Media == kTwitter)
            s->_customBlock_SetLinkToTwitter();
    });
}

std::string ShareAchievement::askTexts(const std::string& block) {
    // Without "Achievment_Text" on the button every text reads "null".
    return actor->say("Achievment_Text", block, {Value(_LevelNumber)}).toString();
}

void ShareAchievement::_customBlock__ShowShareAchievement(double entry) {
    actor->enableActorDrawing();
    // Must come before the askTexts calls, which pass _LevelNumber on as the entry wanted.
    _LevelNumber = entry;
    _date = askTexts("_customBlock_GetDate");
    _title = askTexts("_customBlock_GetTitle");
    _text = askTexts("_customBlock_GetText");
    _autor = askTexts("_customBlock_GetAutor");
    _mediaLink = askTexts("_customBlock_GetLink");
    _IsActive = true;
}

void ShareAchievement::_customBlock_HideShareAchievement() {
    actor->disableActorDrawing();
    _sharedURL = "";
    _IsActive = false;
}

// Lengths are counted in bytes. With limit 10, a text of 12 bytes keeps its first 10 - 4 = 6 and
// gets "...", 9 in all. A limit of 3 or less, or one that is not a number, leaves the text whole;
// a limit above 3 but below 5 leaves only the dots of a longer text.
std::string ShareAchievement::_customBlock_ShortenText(const std::string& text, double limit) {
    if (!(limit > 3) || !(double(text.size()) > limit)) return text;
    const double k = std::trunc(limit - 4);
    return text.substr(0, k > 0 ? std::size_t(k) : 0) + "...";
}

std::string ShareAchievement::_customBlock_MakeTextUrlCompatible(const std::string& text) {
    static const std::pair<const char*, const char*> kSteps[] = {
        {"~x00e9", "%C3%A9"}, {"~x00ea", "%C3%AA"}, {"~x00e8", "%C3%A8"}, {"~x00e0", "%C3%A0"},
        {"~x00f4", "%C3%B4"}, {"~x00e7", "%C3%A7"}, {":", "%3A"},         {"/", "%2F"},
    };
    _TempTextUrl = text;
    // The order of the steps does not matter: they write only "%", digits and capital letters,
    // which form no later pattern. "~x00e9/" becomes "%C3%A9%2F", while an escape outside the
    // table, such as "~x00f9", passes unchanged.
    for (const auto& [from, to] : kSteps) _TempTextUrl = replaceAll(_TempTextUrl, from, to);
    return _TempTextUrl;
}

std::string ShareAchievement::closing(const std::string& english, const std::string& french) const {
    switch (story::language()) {
        case story::Language::ENGLISH:
            return english;
        case story::Language::FRENCH:
            return french;
        default:
            // In other languages the message simply ends without closing words.
            return "";
    }
}

void ShareAchievement::_customBlock_SetLinkToFacebook() {
    const std::string dateLine = askTexts("_customBlock_GetDateAndCount");
    // The quote offered to the network, written plain and encoded whole, so
    // that blanks, "&", "#", "+" and "%" of the texts reach it as they are.
    std::string quote = "lvl " + numberText(_LevelNumber) + " - ";
    const int level = whole(_LevelNumber);
    if (level >= 1 && level <= kLastLevelEntry) {
        // A best score the list does not hold is none yet: 0.
        const Value scores = getGameAttribute("ScorePerLevel");
        Value score;
        // The list is indexed by the level itself, without a shift: level 1 reads element 1, and
        // level 36 needs a list of at least 37 elements.
        if (scores.isList() && level < int(scores.listRef()->size())) score = (*scores.listRef())[std::size_t(level)];
        quote += numberText(number(score)) + "pt - ";
    }
    // Decoding has to come before the capitals: upperCase would turn "~x00e9" into "~X00E9", which
    // decodeEscapes does not recognise, as it looks for a small "x".
    quote += "Unlocked \"" + upperCase(decodeEscapes(_title)) + "\"\n\n";
    quote += decodeEscapes(dateLine) + "\n" + decodeEscapes(_text);
    if (!_autor.empty()) quote += "\n" + decodeEscapes(_autor);
    quote += "\n";
    if (!_mediaLink.empty()) quote += "Media: " + decodeEscapes(_mediaLink) + "\n";
    quote += "\n" + decodeEscapes(closing(_EndWordEN, _EndWordFR));
    _TemptExt = std::string(FACEBOOK_SHARE) + _Site + "&quote=" + encodeQueryValue(quote);
    _sharedURL = _TemptExt;
    openURLInBrowser(_sharedURL);
}

void ShareAchievement::_customBlock_SetLinkToTwitter() {
    const std::string shortDate = askTexts("_customBlock_GetDateFR");
    std::string message = "Lvl " + numberText(_LevelNumber) + " - \"" + upperCase(decodeEscapes(_title)) + "\"\n" +
                          decodeEscapes(shortDate) + " - " + decodeEscapes(_text) + "\n" + decodeEscapes(_autor);
    // The message and the tail are encoded apart and then joined. This gives the same as encoding
    // them together, since each byte is encoded on its own.
    _TemptExt = encodeQueryValue(message);
    std::string tail = "\n";
    if (!_mediaLink.empty()) tail += decodeEscapes(_mediaLink) + "\n";
    tail += "\n" + decodeEscapes(closing(_EndWordTwitterEN, _EndWordTwitterFR)) + "\n";
    _sharedURL = std::string(TWITTER_SHARE) + _TemptExt + encodeQueryValue(tail) + "&url=" + _Site;
    openURLInBrowser(_sharedURL);
}

std::string ShareAchievement::decodeEscapes(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape is six characters long, so five must follow the "~". For "~x00e9" at position
        // 0 the digits are at 2 to 5; i moves on by 5 and the loop adds the sixth.
        if (text[i] == '~' && i + 5 < text.size() && text[i + 1] == 'x') {
            int code = 0;
            bool ok = true;
            for (std::size_t k = i + 2; k < i + 6; ++k) {
                const int d = hexDigit(text[k]);
                ok = ok && d >= 0;
                code = code * 16 + (d < 0 ? 0 : d);
            }
            if (ok) {
                appendUtf8(out, char32_t(code));
                i += 5;
                continue;
            }
        }
        // Ordinary characters land here, and so does the "~" of a broken escape: "~x00g9" is
        // copied unchanged, one character at a time.
        out += text[i];
    }
    return out;
}

std::string ShareAchievement::encodeQueryValue(const std::string& utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: a negative char would make c >> 4 a negative index into kHex.
    // "é", the bytes C3 A9, becomes "%C3%A9", and a line break "%0A".
    for (unsigned char c : utf8) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string ShareAchievement::upperCase(const std::string& text) {
    std::string out = text;
    // Works on UTF-8 because the bytes of a longer character are all outside the ASCII range, so
    // none is taken for a letter; an accented small letter stays small.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

}  // namespace game::scripts
