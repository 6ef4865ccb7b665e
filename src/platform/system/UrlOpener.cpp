/*
 * Both openers put a link through isWebUrl before acting on it, so the launcher gets only accepted
 * links and the recorder sorts its links into two lists. The check matches the scheme, scans the
 * whole string, then looks at the first character after the slashes.
 */
#include "platform/system/UrlOpener.h"

#include <SDL.h>

#include <cctype>

namespace platform::system {

namespace {

// Only s is lowercased, so prefix must be given in lower case.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= s.size()) return false;
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool isWebUrl(const std::string& url) {
    std::size_t rest;
    if (startsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (startsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    // A host must follow the scheme.
    if (rest >= url.size()) return false;
    char first = url[rest];
    return first != '/' && first != '?' && first != '#' && first != '@' && first != ':';
}

SystemUrlOpener::SystemUrlOpener() : launch_([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }) {}

bool SystemUrlOpener::open(const std::string& url) {
    if (!isWebUrl(url)) return false;
    return launch_(url);
}

bool RecordingUrlOpener::open(const std::string& url) {
    if (!isWebUrl(url)) {
        refused_.push_back(url);
        return false;
    }
    opened_.push_back(url);
    return true;
}

}  // namespace platform::system
