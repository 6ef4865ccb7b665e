/*
 * Turns one scene into a line-by-line text report. The describing function only reads a Scene,
 * while the two loading functions wrap it: they find the scene in the game model, load its data,
 * describe it and unload it again. The overload that takes a folder resets the shared data and
 * installs a file source, then hands over to the one that takes just an id, so both share one
 * lookup and one error. The text has to be finished before the unload, which drops the definitions
 * it is made from.
 */
#include "trelvox/data/SceneSummary.h"

#include <cstdio>
#include <sstream>

#include "trelvox/base/ScriptText.h"
#include "trelvox/data/Data.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/models/GameAssets.h"

namespace trelvox::data {

namespace {

std::string num(double d) { return base::formatFloat(d); }

// Only the low 24 bits are printed, padded to six digits: 255 gives 0x0000FF, and -65536
// (0xFFFF0000) gives 0xFF0000.
std::string hex(int32_t color) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%06X", unsigned(color) & 0xFFFFFFu);
    return buf;
}

std::string inQuotes(const std::string& s, const char* before = "") {
    std::string out(before);
    out += '"';
    out += s;
    out += '"';
    return out;
}

// Joins the map's entries with commas, in the form: key "Name" (3 values). A null map and an empty
// one both read "none", so callers may pass null for an actor without a type.
std::string behaviours(const models::BehaviorMapRef& map) {
    if (!map || map->empty()) return "none";
    std::string out;
    auto& data = Data::get();
    for (auto& [key, instance] : *map) {
        if (!out.empty()) out += ", ";
        out += key;
        // The name comes from the registry, not the map; when the id is not found there, the key
        // stands alone.
        if (auto def = data.behaviors.get(instance->behaviorID)) out += inQuotes(def->name, " ");
        if (!instance->values->empty()) {
            out += " (";
            out += std::to_string(instance->values->size());
            out += " values)";
        }
    }
    return out;
}

}  // namespace

// Loads nothing itself, so the scene must already be loaded for its contents to show. The maps are
// walked by ascending id, which keeps the order of the report the same for the same data.
std::string describeScene(const Scene& s) {
    std::ostringstream o;
    o << "Scene " << s.ID << " " << inQuotes(s.name) << ": " << s.sceneWidth << " x " << s.sceneHeight << " px, tiles "
      << s.tileWidth << " x " << s.tileHeight << ", gravity (" << num(s.gravityX) << ", " << num(s.gravityY) << ")\n";
    // The transparent marker is tested before formatting, because hex would print it like an
    // ordinary colour.
    if (auto c = std::dynamic_pointer_cast<models::background::ColorBackground>(s.colorBackground))
        o << "Colour background: " << (c->bgColor == c->TRANSPARENT ? "transparent" : hex(c->bgColor)) << "\n";
    else if (auto g = std::dynamic_pointer_cast<models::background::GradientBackground>(s.colorBackground))
        o << "Colour background: gradient " << hex(g->topColor) << " to " << hex(g->bottomColor) << "\n";
    else
        o << "Colour background: none\n";

    o << "Layers (" << s.layers.size() << "):\n";
    for (auto& [id, layer] : s.layers) {
        std::ostringstream c;
        c << "order " << layer->order << ", scroll (" << num(layer->scrollFactorX) << ", " << num(layer->scrollFactorY)
          << "), opacity " << num(layer->alpha()) << ", blend " << platform::display::blendModeName(layer->blendMode());
        std::string common = c.str();
        // The shared part of the text is built once for both kinds of layer. A layer that is
        // neither kind gets no line, though the heading still counts it.
        if (auto l = std::dynamic_pointer_cast<models::scene::Layer>(layer)) {
            // A tile layer may have no grid, as those from TileFileReader::newTileLayer do; it
            // then reports 0 solid.
            auto& t = *l->tiles;
            o << "  Layer " << id << " " << inQuotes(l->layerName) << ": " << common << ", tiles " << t.numCols << " x "
              << t.numRows << ", " << t.tileCount() << " placed, " << (t.grid ? t.grid->solidCount() : 0) << " solid\n";
        } else if (auto b = std::dynamic_pointer_cast<models::scene::layers::BackgroundLayer>(layer)) {
            o << "  Background layer " << id << " " << inQuotes(b->layerName) << ": " << common << ", resource "
              << b->resourceID << (b->model ? inQuotes(b->model->name, " ") : std::string(" (missing)"))
              << (b->customScroll ? ", custom scroll" : "") << "\n";
        }
    }
    o << "Animated tiles: " << s.animatedTiles.size() << "\n";

    o << "Actors (" << s.actors.size() << "):\n";
    for (auto& [id, a] : s.actors) {
        o << "  Actor " << id << ": type " << a->actorID << " "
          << (a->actorType ? inQuotes(a->actorType->name) : std::string("(missing)")) << " at (" << a->x << ", " << a->y
          << ") on layer " << a->layerID << ", order " << a->orderInLayer << ", group " << a->groupID << ", scale "
          << num(a->scaleX) << " x " << num(a->scaleY) << ", angle " << a->angle << ", behaviours "
          << behaviours(a->actorType ? a->actorType->behaviorValues : nullptr);
        // The type's behaviours are already on the line; those of the placement follow only for a
        // customized actor, so both sets can be compared.
        if (a->isCustomized) o << "; placement behaviours " << behaviours(a->behaviorValues);
        o << "\n";
    }

    o << "Regions (" << s.regions.size() << "):\n";
    for (auto& [id, r] : s.regions) {
        o << "  Region " << id << " " << inQuotes(r->name) << " at (" << num(r->x) << ", " << num(r->y) << "): ";
        if (r->simpleBounds)
            o << "bounds " << num(r->simpleBounds->width) << " x " << num(r->simpleBounds->height) << "\n";
        else
            o << r->shapes.size() << " shapes\n";
    }
    o << "Terrain regions (" << s.terrainRegions.size() << "):\n";
    for (auto& [id, t] : s.terrainRegions)
        o << "  Terrain region " << id << " " << inQuotes(t->name) << " at (" << num(t->x) << ", " << num(t->y)
          << ") units: " << t->shapes.size() << " shapes, group " << t->groupID << ", colour " << hex(t->fillColor)
          << "\n";
    o << "Terrain outlines (" << s.wireframes.size() << "):\n";
    for (auto& w : s.wireframes)
        o << "  Outline at (" << num(w->x) << ", " << num(w->y) << "): " << w->shape.size() << " edges, "
          << num(w->width) << " x " << num(w->height) << " units\n";
    o << "Joints (" << s.joints.size() << "):\n";
    for (auto& [id, j] : s.joints) {
        auto& f = models::physics::jointFields(*j);
        o << "  Joint " << id << ": " << models::physics::jointKind(*j) << ", actors " << f.actor1 << " and "
          << f.actor2 << (models::physics::jointBase(*j).collideConnected ? ", collide connected" : "") << "\n";
    }
    o << "Scene behaviours: " << behaviours(s.behaviorValues) << "\n";
    o << "Atlases: ";
    // When the flag is set, the scene's own atlas list is not printed, even if it has entries.
    if (s.retainsAtlases) {
        o << "retains the loaded atlases\n";
    } else {
        std::string list;
        for (int32_t a : s.atlases) {
            if (!list.empty()) list += ", ";
            list += std::to_string(a);
        }
        o << (list.empty() ? "none" : list) << "\n";
    }
    return o.str();
}

// An unknown id throws before anything is loaded. On success the scene ends unloaded, even if it
// was loaded before the call.
std::string loadSceneSummary(int32_t sceneID) {
    Data::get();
    auto& model = GameModel::get();
    // The scene headers are read only when the model has none yet and the registry holds a scene
    // list. Without a list the lookup below fails with its own text.
    if (model.scenes.empty() && Data::get().sceneListQel) model.loadScenes();
    auto it = model.scenes.find(sceneID);
    if (it == model.scenes.end())
        throw base::ScriptText("Scene " + std::to_string(sceneID) + " is not in " + Data::SCENES_FILE + ".");
    // If this throws, the unload below is not reached; none is needed, since a failed load leaves
    // the scene as it was.
    it->second->load();
    std::string text = describeScene(*it->second);
    it->second->unload();
    return text;
}

// The reset comes before the new source and the lookup, so that scenes of an earlier folder cannot
// answer for this one.
std::string loadSceneSummary(const std::filesystem::path& gameFolder, int32_t sceneID) {
    resetGameData();
    models::GameAssets::setSource(std::make_shared<platform::assets::FileAssetSource>(gameFolder));
    return loadSceneSummary(sceneID);
}

}  // namespace trelvox::data
