#pragma once

#include <functional>
#include <memory>

#include "trelvox/records/QelRecords.h"
#include "trelvox/readers/AbstractReader.h"
#include "trelvox/models/scene/Tileset.h"

namespace trelvox::readers {

class ActorTypeReader : public AbstractReader {
public:
    bool accepts(const std::string& typeName) const override;
    std::shared_ptr<models::Resource> read(::trelvox::qel::core::QelObject& record) const override;
};

class SoundReader : public AbstractReader {
public:
    bool accepts(const std::string& typeName) const override;
    std::shared_ptr<models::Resource> read(::trelvox::qel::core::QelObject& record) const override;
};

class TilesetReader : public AbstractReader {
public:
    // The game model's autotile format of an id, or null. The registry, which
    // builds the readers above the game model, hands it in.
    using AutotileFormats = std::function<std::shared_ptr<models::scene::AutotileFormat>(int32_t id)>;

    // Without formats no tile has an autotile format.
    explicit TilesetReader(AutotileFormats formats = {}) : formats_(std::move(formats)) {}

    bool accepts(const std::string& typeName) const override;
    std::shared_ptr<models::Resource> read(::trelvox::qel::core::QelObject& record) const override;
    std::shared_ptr<models::scene::Tile> readTile(::trelvox::records::scene::QelTile& record,
                                                  models::scene::Tileset* parent) const;
    // The largest tile id a tileset may use (a bound on bad data).
    static constexpr int32_t kMaxTileID = 1 << 16;

private:
    AutotileFormats formats_;
};

class FontReader : public AbstractReader {
public:
    bool accepts(const std::string& typeName) const override;
    std::shared_ptr<models::Resource> read(::trelvox::qel::core::QelObject& record) const override;
};

class BackgroundReader : public AbstractReader {
public:
    bool accepts(const std::string& typeName) const override;
    std::shared_ptr<models::Resource> read(::trelvox::qel::core::QelObject& record) const override;
};

}  // namespace trelvox::readers
