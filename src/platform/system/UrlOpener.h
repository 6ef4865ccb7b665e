#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::system {

// True for an absolute http or https link with a host and no whitespace or
// control characters. Anything else (file:, javascript:, custom schemes, or a
// text that could be read as several arguments) is refused.
bool isWebUrl(const std::string& url);

// Opens web links in the system browser. open() returns false, doing nothing,
// for a link that isWebUrl refuses.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const std::string& url) = 0;
};

// Hands the link, as one argument, to SDL_OpenURL; no shell is involved. The
// launcher can be replaced so tests see exactly what would be handed over.
class SystemUrlOpener final : public UrlOpener {
public:
    using Launcher = std::function<bool(const std::string&)>;
    SystemUrlOpener();
    explicit SystemUrlOpener(Launcher launcher) : launch_(std::move(launcher)) {}
    bool open(const std::string& url) override;

private:
    Launcher launch_;
};

// Keeps the links it was asked to open, for tests.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override;
    const std::vector<std::string>& opened() const { return opened_; }
    const std::vector<std::string>& refused() const { return refused_; }

private:
    std::vector<std::string> opened_;
    std::vector<std::string> refused_;
};

}  // namespace platform::system
