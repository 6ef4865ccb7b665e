#pragma once

#include "trelvox/records/QelRecords.h"
#include "trelvox/readers/AbstractReader.h"
#include "trelvox/models/actor/Sprite.h"

namespace trelvox::readers {

// Sprite records become sprites with their animations and, for every
// animation, the shapes of both physics modes.
class SpriteReader : public AbstractReader {
public:
    // The largest frame count an animation may declare (a bound on bad data).
    static constexpr int32_t kMaxFrames = 1 << 16;

    bool accepts(const std::string& typeName) const override;
    std::shared_ptr<models::Resource> read(::trelvox::qel::core::QelObject& record) const override;
    std::shared_ptr<models::actor::Animation> readAnimation(::trelvox::records::actortype::QelAnimation& record,
                                                            models::actor::Sprite& parent) const;
    models::actor::Animation::SimpleShapes readSimpleShapes(::trelvox::records::actortype::QelAnimation& record) const;
    models::actor::Animation::PhysicsShapes readShapes(::trelvox::records::actortype::QelAnimation& record,
                                                       int32_t imgWidth, int32_t imgHeight) const;
};

}  // namespace trelvox::readers
