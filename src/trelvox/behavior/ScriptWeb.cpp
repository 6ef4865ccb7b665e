// The scripting API's fonts, links and text helpers.
#include <charconv>
#include <cstdio>

#include "platform/system/UrlOpener.h"
#include "trelvox/base/Record.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/graphics/fonts/BitmapFont.h"
#include "trelvox/data/Data.h"

namespace trelvox::behavior {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

std::string percentEncode(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (unreserved(c)) {
            out += char(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", unsigned(c));
            out += buf;
        }
    }
    return out;
}

// A form value as a browser sends it: "+" is a space, "%" and two hex
// digits a byte; a "%" without them stands for itself.
std::string percentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned byte = 0;
        const char* digits = text.data() + i + 1;
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() &&
                   std::from_chars(digits, digits + 2, byte, 16).ptr == digits + 2) {
            out += char(byte);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// "a=1&b=x y" read as names and values and written again encoded, so that
// what goes out is always a well-formed form whatever the script wrote.
std::string formOf(const std::string& data) {
    std::string out;
    std::size_t at = 0;
    while (at <= data.size()) {
        std::size_t end = data.find('&', at);
        if (end == std::string::npos) end = data.size();
        const std::string_view pair(data.data() + at, end - at);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            if (!out.empty()) out += '&';
            out += percentEncode(percentDecode(pair.substr(0, eq)));
            if (eq != std::string_view::npos) out += "=" + percentEncode(percentDecode(pair.substr(eq + 1)));
        }
        at = end + 1;
    }
    return out;
}

// The listener as the client calls it: only good answers reach it, and a
// text it throws is traced so the answers after it are still delivered.
platform::net::HttpClient::Callback onGoodAnswer(Script::URLListener onComplete) {
    if (!onComplete) onComplete = &Script::defaultURLHandler;
    return [onComplete = std::move(onComplete)](const platform::net::HttpAnswer& answer) {
        if (!answer.ok) return;
        try {
            onComplete(answer);
        } catch (const base::ScriptText& t) {
            TRACE(t.text());
        }
    };
}

}  // namespace

std::shared_ptr<models::Font> Script::getFont(int fontID) {
    if (!data::Data::exists()) return nullptr;
    return std::dynamic_pointer_cast<models::Font>(data::Data::get().resources.get(fontID));
}

void Script::openURLInBrowser(const std::string& url) {
    if (!engine) return;
    const bool web = platform::system::isWebUrl(url);
    if (engine->urlOpener().open(url)) {
        base::Record::event("urlOpened", {{"url", url}});
    } else if (!web) {
        // Quoted: the text is the script's and may hold control characters.
        TRACE("Refused to open " + base::Record::quote(url) + ": only http and https links are opened");
        base::Record::event("urlRefused", {{"url", url}});
    } else {
        TRACE("Could not open " + base::Record::quote(url) + " in the browser");
    }
}

void Script::visitURL(const std::string& url, URLListener onComplete) {
    if (!engine || !engine->http().get(url, onGoodAnswer(std::move(onComplete)))) TRACE("Cannot open URL.");
}

void Script::postToURL(const std::string& url, const std::string& data, URLListener onComplete) {
    if (!engine || !engine->http().post(url, formOf(data), onGoodAnswer(std::move(onComplete))))
        TRACE("Cannot open URL.");
}

void Script::defaultURLHandler(const platform::net::HttpAnswer& event) { TRACE("Visited URL: " + event.body); }

void Script::simpleTweet(const std::string& message, const std::string& url) {
    openURLInBrowser(std::string(SHARE_PAGE) + "?status=" + percentEncode(message + " " + url));
}

std::string Script::convertToPseudoUnicode(const std::string& text) {
    return engine::graphics::fonts::toPseudoUnicode(text);
}

}  // namespace trelvox::behavior
