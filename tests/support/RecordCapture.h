#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "trelvox/base/Record.h"

namespace trelvox::testing {

// Collects the run record's lines for the lifetime of the object; recording
// is off again after.
class RecordCapture {
public:
    RecordCapture() {
        base::Record::setSink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    ~RecordCapture() { base::Record::setSink(nullptr); }
    RecordCapture(const RecordCapture&) = delete;
    RecordCapture& operator=(const RecordCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // The lines of one event, without their frame: `"event":"<event>",...}`.
    std::vector<std::string> of(const std::string& event) const {
        std::vector<std::string> out;
        const std::string key = "\"event\":\"" + event + "\"";
        for (const auto& l : lines_)
            if (auto at = l.find(key); at != std::string::npos) out.push_back(l.substr(at));
        return out;
    }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

}  // namespace trelvox::testing
