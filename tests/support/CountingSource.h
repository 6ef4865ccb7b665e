/*
 * Decorates a shared asset source: asking for a path's bytes raises a tally that a test can
 * inspect, while existence checks go through uncounted.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetSource.h"

namespace trelvox::testing {

// Reads pass through to another asset source and are counted by path.
class CountingSource final : public platform::assets::AssetSource {
public:
    explicit CountingSource(std::shared_ptr<const platform::assets::AssetSource> inner) : inner_(std::move(inner)) {}
    std::optional<std::vector<std::uint8_t>> bytes(const std::string& path) const override {
        // A new path starts at 0, so its first read makes it 1; reads that find nothing count too.
        ++reads[path];
        return inner_->bytes(path);
    }
    bool exists(const std::string& path) const override { return inner_->exists(path); }
    mutable std::map<std::string, int> reads;

private:
    std::shared_ptr<const platform::assets::AssetSource> inner_;
};

}  // namespace trelvox::testing
