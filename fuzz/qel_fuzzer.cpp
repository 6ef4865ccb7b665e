// Reads one input as a QEL file: the header, the string table (eagerly or
// lazily), then every value reachable from the root, once reflectively and
// once through the typed record classes. Only the reader's own ScriptText may
// come out; anything else (a crash, a sanitizer report, another exception, a
// hang) is a finding.
#include <cstdint>
#include <vector>

#include "trelvox/base/ScriptText.h"
#include "trelvox/records/QelRecords.h"
#include "trelvox/qel/io/QelReader.h"
#include "trelvox/qel/io/QelWalker.h"

using namespace trelvox::records;
using trelvox::base::Value;

namespace {

// Reads in step with the list: getNextObject takes no index, so the loop calls it exactly length()
// times and reads each snippet's properties before moving to the next snippet.
void readSnippets(trelvox::qel::io::QelTypedList<snippet::QelSnippet>& list) {
    for (int i = 0; i < list.length(); ++i) {
        auto& s = list.getNextObject();
        (void)s.getEnabled();
        (void)s.getId();
        auto& props = s.getProperties();
        for (int j = 0; j < props.length(); ++j) {
            auto& p = props.getNextObject();
            (void)p.getType();
            (void)p.getValue();
        }
    }
}

// Picks the typed classes by what the root turns out to be, trying game, scene, dynamic list and
// plain list in turn; a root of another kind reads nothing. A ScriptText thrown on the way ends
// the walk and is caught by the caller.
void typedWalk(const Value& root) {
    if (auto game = root.as<game::QelGame>()) {
        auto& shapes = game->getShapes();
        for (int i = 0; i < shapes.length(); ++i) {
            auto& points = shapes.getNextObject().getPoints();
            for (int j = 0; j < points.length(); ++j) (void)points.getNextObject().getX();
        }
        auto& formats = game->getAutotileFormats();
        for (int i = 0; i < formats.length(); ++i) {
            auto& corners = formats.getNextObject().getCorners();
            for (int j = 0; j < corners.length(); ++j) (void)corners.getNextObject().getBottomRight().getY();
        }
        auto& attrs = game->getGameAttributes();
        for (int i = 0; i < attrs.length(); ++i) (void)attrs.getNextObject().getValue();
    } else if (auto scene = root.as<scene::QelScene>()) {
        (void)scene->getName();
        auto& actors = scene->getActorInstances();
        for (int i = 0; i < actors.length(); ++i) readSnippets(actors.getNextObject().getSnippets());
        auto& layers = scene->getLayers();
        // Layers are read as plain values first, so an entry of another class is still read and
        // then passed over.
        for (int i = 0; i < layers.length(); ++i)
            if (auto layer = layers.readObject().as<scene::layers::QelLayer>()) (void)layer->getBlendmode();
        auto& joints = scene->getJoints();
        for (int i = 0; i < joints.length(); ++i) (void)joints.readObject();
        auto& regions = scene->getRegions();
        for (int i = 0; i < regions.length(); ++i)
            if (auto poly = regions.getNextObject().getShape().as<shape::QelPolygon>()) (void)poly->getPoints();
        readSnippets(scene->getSnippets());
    } else if (auto list = root.as<trelvox::qel::io::QelDynamicList>()) {
        auto pool = trelvox::qel::io::QelDynamicHelper::createObjectPool();
        for (int i = 0; i < list->length(); ++i)
            if (auto resource = list->readObjectUsingPool(pool).as<QelResource>()) (void)resource->getName();
    } else if (auto records = root.as<trelvox::qel::io::QelList>()) {
        for (int i = 0; i < records->length(); ++i) {
            auto& object = records->getNextObject();
            // The pointer form of dynamic_cast gives null for other records, where the reference
            // form would throw std::bad_cast and count as a finding.
            if (auto* def = dynamic_cast<snippet::QelSnippetDef*>(&object)) {
                auto& attrs = def->getAttributes();
                for (int j = 0; j < attrs.length(); ++j) (void)attrs.getNextObject().getDefaultValue();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Declared before the reader, so the bytes are destroyed after it.
    std::vector<uint8_t> bytes(data, data + size);
    // The input's length picks the last flag, so the corpus reaches both modes without spending a
    // byte on it: 10 bytes pass true, 11 pass false.
    auto reader = std::make_shared<trelvox::qel::io::QelReader>(Typedefs::get(), false, size % 2 == 0);
    try {
        // A file refused here ends the run, since the walks below need a reader that took its
        // data.
        reader->readData(bytes, "fuzz.qel");
    } catch (const trelvox::base::ScriptText&) {
        return 0;
    }
    try {
        trelvox::qel::io::QelVisitor ignore;
        trelvox::qel::io::QelWalker(reader, ignore).walkRoot();
    } catch (const trelvox::base::ScriptText&) {}
    // Each walk has its own try: a ScriptText out of the reflective walk still leaves the typed
    // walk to run on the same reader.
    try {
        typedWalk(reader->getRoot());
    } catch (const trelvox::base::ScriptText&) {}
    return 0;
}
