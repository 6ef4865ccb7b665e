/*
 * Turns the root record of game.qel into the game-wide model, and the scene list into scene
 * headers. get() takes the root from the registry's reader; the constructor runs the read
 * functions over it, then derives from the groups and pairs both a table and per-group lists of
 * what collides. The reader is dropped once the model stands, so one registry serves one
 * successful build. The collision table is static: it belongs to the model built last and is
 * replaced only as a construction ends. loadScenes() is a separate step on a second reader, which
 * it uses up in the same way.
 */
#include "trelvox/data/GameModel.h"

#include <algorithm>

#include "trelvox/base/DataLimits.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/data/Data.h"
#include "trelvox/data/Scene.h"
#include "trelvox/readers/AttributeValues.h"
#include "trelvox/readers/ShapeReader.h"
#include "trelvox/models/GameAssets.h"

namespace trelvox::data {

namespace rq = ::trelvox::records;
using models::noPhysics;
using readers::ShapeReader;

// Group ids above this would make the collision table unreasonably large.
static constexpr int32_t kMaxGroupID = base::limits::kMaxGroupID;

GameModel& GameModel::get() {
    if (!instance_) {
        auto& data = Data::get();
        // A finished build uses up the reader. After resetStatics() alone, the same registry
        // cannot give a second model; a new registry is needed as well.
        if (!data.gameQel) throw base::ScriptText("GameModel - the game file has already been read.");
        auto root = data.gameQel->getRoot().as<rq::game::QelGame>();
        if (!root) throw base::ScriptText(data.gameQel->getFileName() + ": the root is not a game record.");
        // While the constructor runs, instance_ is still null, so code called from it must not
        // call get(): that would start a second build inside the first.
        auto model = std::make_unique<GameModel>(*root);
        instance_ = std::move(model);
        // Dropped only after the model is stored, so that a build that throws still finds the
        // reader on the next call.
        data.gameQel = nullptr;
    }
    return *instance_;
}

void GameModel::resetStatics() {
    instance_ = nullptr;
    // The table is static and outlives the instance, so it has to be emptied separately.
    collisionMap.clear();
}

bool GameModel::isAtlasActive(int32_t atlasID) {
    // Looks at instance_ directly instead of calling get(), so that the question never sets off a
    // build.
    if (!instance_) return false;
    auto it = instance_->atlases.find(atlasID);
    return it != instance_->atlases.end() && it->second->active;
}

GameModel::GameModel(rq::game::QelGame& game) {
    shapes = readShapes(game);
    atlases = readAtlases(game);
    autotileFormats = readAutotileFormats(game);
    groups = readGroups(game);
    // The built-in groups join those of the file before the table is sized, so that their ids have
    // rows too. An id that the file also uses is then listed twice.
    for (models::GroupDef g : {models::GroupDef{REGION_ID, "Regions"}, models::GroupDef{PLAYER_ID, "Players"},
                               models::GroupDef{TERRAIN_ID, "Terrain"}, models::GroupDef{DOODAD_ID, "Doodads"},
                               models::GroupDef{ACTOR_ID, "Actors"}})
        groups.push_back(g);
    collisionGroups = readCollisionGroups(game);

    // The table is indexed by group id itself, so its side is the highest id plus one: a highest
    // id of 12 gives 13 by 13, with rows of false for ids no group has. Starting from 0 keeps
    // negative ids from shrinking it.
    int32_t highest = 0;
    for (auto& g : groups) highest = std::max(highest, g.ID);
    // Checked before the allocation, because the table grows with the square of the highest id.
    if (highest > kMaxGroupID)
        throw base::ScriptText(game.getQel()->getFileName() + ": group id " + std::to_string(highest) +
                               " is out of range.");
    std::size_t n = std::size_t(highest) + 1;
    std::vector<std::vector<bool>> table(n, std::vector<bool>(n, false));

    bool noPhys = noPhysics();
    // Without physics every group is paired with the regions. The added pairs go through the same
    // loop as those of the file.
    if (noPhys)
        for (auto& g : groups) collisionGroups.push_back({g.ID, REGION_ID});

    for (auto& pair : collisionGroups) {
        int32_t g1 = pair.group1, g2 = pair.group2;
        groupsCollidesWith[g1];
        groupsCollidesWith[g2];
        // Only the table is guarded here. A pair it cannot hold is still entered in
        // groupsCollidesWith below; with physics off, a negative id is passed over without a
        // trace.
        if (!(noPhys && (g1 < 0 || g2 < 0))) {
            if (g1 < 0 || g2 < 0 || std::size_t(g1) >= n || std::size_t(g2) >= n) {
                TRACE("Collision pair (" + std::to_string(g1) + ", " + std::to_string(g2) +
                      ") names a group outside the group table; skipped.");
            } else {
                // Both halves are set, so the table may be asked in either order: the pair (2, 5)
                // sets [2][5] and [5][2].
                table[std::size_t(g1)][std::size_t(g2)] = true;
                table[std::size_t(g2)][std::size_t(g1)] = true;
            }
        }
        groupsCollidesWith[g1].push_back(g2);
        groupsCollidesWith[g2].push_back(g1);
    }
    gameAttributes = readGameAttributes(game);
    // Left to the end, so that a construction that throws does not disturb the table in use.
    collisionMap = std::move(table);
}

std::map<int32_t, std::shared_ptr<b2PolygonShape>> GameModel::readShapes(rq::game::QelGame& game) {
    std::map<int32_t, std::shared_ptr<b2PolygonShape>> out;
    auto& list = game.getShapes();
    int32_t n = list.length();
    for (int32_t i = 0; i < n; ++i) {
        auto& s = list.getNextObject();
        auto points = ShapeReader::readPoints(s.getPoints());
        std::vector<b2Vec2> v;
        // Scaled as double and then narrowed to float: the point (10, 20) becomes (31, 62).
        for (auto& p : points) v.emplace_back(float(p.x * 3.1), float(p.y * 3.1));
        ShapeReader::EnsureCorrectVertexDirection(v);
        auto shape = std::make_shared<b2PolygonShape>();
        if (!models::physics::setPolygonAsArray(*shape, v)) {
            TRACE("Collision shape " + std::to_string(s.getId()) + " has fewer than 3 points; skipped.");
            // A skipped shape has no entry in the map, so a lookup by its id must allow for
            // finding nothing.
            continue;
        }
        out[s.getId()] = shape;
    }
    return out;
}

std::map<int32_t, std::shared_ptr<models::Atlas>> GameModel::readAtlases(rq::game::QelGame& game) {
    std::map<int32_t, std::shared_ptr<models::Atlas>> out;
    auto& list = game.getAtlases();
    int32_t n = list.length();
    for (int32_t i = 0; i < n; ++i) {
        auto& a = list.getNextObject();
        int32_t id = a.getId();
        std::string name = a.getName();
        bool allScenes = a.getAllScenes();
        std::vector<int32_t> members;
        auto& m = a.getMembers();
        int32_t count = m.length();
        members.reserve(std::size_t(count));
        for (int32_t j = 0; j < count; ++j) members.push_back(m.readInt());
        // Atlases are kept by id; when two records share one, the later replaces the earlier.
        out[id] = std::make_shared<models::Atlas>(id, name, allScenes, std::move(members));
    }
    return out;
}

std::map<int32_t, std::shared_ptr<models::scene::AutotileFormat>> GameModel::readAutotileFormats(
    rq::game::QelGame& game) {
    std::map<int32_t, std::shared_ptr<models::scene::AutotileFormat>> out;
    auto& list = game.getAutotileFormats();
    int32_t n = list.length();
    for (int32_t i = 0; i < n; ++i) {
        auto& f = list.getNextObject();
        std::string name = f.getName();
        int32_t id = f.getId(), across = f.getAcross(), down = f.getDown();
        // The corner sets have to be read before the flags, since each flag is a position in this
        // list.
        std::vector<std::shared_ptr<models::scene::Corners>> sets;
        auto& corners = f.getCorners();
        int32_t c = corners.length();
        for (int32_t j = 0; j < c; ++j) {
            auto& k = corners.getNextObject();
            auto pt = [](rq::shape::QelPoint& p) { return platform::geom::Point{p.getX(), p.getY()}; };
            platform::geom::Point tl = pt(k.getTopLeft()), tr = pt(k.getTopRight()), bl = pt(k.getBottomLeft()),
                                  br = pt(k.getBottomRight());
            sets.push_back(std::make_shared<models::scene::Corners>(tl, tr, bl, br));
        }
        std::vector<std::shared_ptr<models::scene::Corners>> byFlag;
        auto& flags = f.getFlags();
        int32_t fl = flags.length();
        byFlag.reserve(std::size_t(fl));
        for (int32_t j = 0; j < fl; ++j) {
            int32_t k = flags.readInt();
            // An index outside the list gives a null entry instead of being dropped, so later
            // flags keep their positions. With three sets, the flags 0, 2, 2, 7 give sets[0],
            // sets[2], the same sets[2] object again, and null.
            byFlag.push_back(k >= 0 && k < int32_t(sets.size()) ? sets[std::size_t(k)] : nullptr);
        }
        out[id] = std::make_shared<models::scene::AutotileFormat>(name, id, across, down, byFlag);
    }
    return out;
}

std::vector<models::GroupDef> GameModel::readGroups(rq::game::QelGame& game) {
    std::vector<models::GroupDef> out;
    auto& list = game.getGroups();
    int32_t n = list.length();
    for (int32_t i = 0; i < n; ++i) {
        auto& g = list.getNextObject();
        out.push_back({g.getId(), g.getName()});
    }
    return out;
}

std::vector<models::CollisionGroupDef> GameModel::readCollisionGroups(rq::game::QelGame& game) {
    std::vector<models::CollisionGroupDef> out;
    auto& list = game.getCgroups();
    int32_t n = list.length();
    for (int32_t i = 0; i < n; ++i) {
        auto& p = list.getNextObject();
        // Ids are taken unchecked; the constructor tests them against the table.
        out.push_back({p.getGroup1(), p.getGroup2()});
    }
    return out;
}

base::MapRef GameModel::readGameAttributes(rq::game::QelGame& game) {
    base::Value v = readers::AttributeValues::readMap(game.getGameAttributes());
    // Attributes that do not read as a map are replaced by a new, empty one.
    return v.isMap() ? v.mapRef() : std::make_shared<base::ValueMap>();
}

void GameModel::loadScenes() {
    auto& data = Data::get();
    if (!data.sceneListQel) throw base::ScriptText("GameModel - the scene list has already been read.");
    auto list = data.sceneListQel->getRoot().as<::trelvox::qel::io::QelList>();
    std::map<int32_t, std::shared_ptr<Scene>> out;
    // A root that is no list leaves the scenes empty, while a list of some other element type is
    // an error.
    if (list) {
        // This check is what makes the static_cast below valid.
        if (list->getType() != rq::scene::QelSceneHeader::staticType())
            throw base::ScriptText(data.sceneListQel->getFileName() + ": the root is not a list of scene headers.");
        int32_t n = list->length();
        for (int32_t i = 0; i < n; ++i) {
            auto& h = static_cast<rq::scene::QelSceneHeader&>(list->getNextObject());
            int32_t id = h.getId();
            // Only id and name are known at this point; the contents come with Scene::load().
            out[id] = std::make_shared<Scene>(id, h.getName());
        }
    }
    // Set after the whole list is read, so an exception leaves both the former scenes and the
    // reader in place.
    scenes = std::move(out);
    data.sceneListQel = nullptr;
}

}  // namespace trelvox::data
