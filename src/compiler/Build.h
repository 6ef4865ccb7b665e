#pragma once

// What the parts of one build share. Internal to the compiler.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/Art.h"
#include "compiler/FileBytes.h"
#include "compiler/Names.h"
#include "compiler/ScriptClasses.h"
#include "compiler/Source.h"
#include "compiler/Synth.h"
#include "compiler/Work.h"
#include "trelvox/records/QelRecords.h"
#include "trelvox/qel/io/QelWriter.h"

namespace compiler {

namespace base = ::trelvox::base;
namespace rq = ::trelvox::records;
namespace qio = ::trelvox::qel::io;
using Writer = std::shared_ptr<qio::QelWriter>;

// A writer whose texts are written as the engine reads them (see engineText).
Writer newWriter(const std::string& fileName);
// Runs `write`, whose texts go into the file as they are.
void writeVerbatim(const Writer& w, const std::function<void()>& write);
std::vector<std::uint8_t> finish(const Writer& w, const base::Value& root);

// One attribute of a behaviour definition, as instances give it values.
struct AttributeDef {
    std::int32_t id;
    std::string name;
    std::string type;
};

// What instances need of a behaviour definition.
struct BehaviorDef {
    BehaviorDef() = default;
    BehaviorDef(std::int32_t id, std::string name, bool actor) : id(id), name(std::move(name)), actor(actor) {}

    std::int32_t id = 0;
    std::string name;
    bool actor = false;  // an actor behaviour; otherwise a scene behaviour
    bool event = false;  // an event script: the engine sets none of its attributes
    std::vector<AttributeDef> attributes;
    // The attribute a value names, by its name or else by its id.
    const AttributeDef* find(const std::string& key) const;

private:
    // Positions in `attributes` by name and by id, made on the first find:
    // a behaviour of many attributes is given many values.
    mutable std::unordered_map<std::string, std::size_t> byName_;
    mutable std::unordered_map<std::int32_t, std::size_t> byId_;
};

// The ids and names of the placements, regions and joints of the scene being
// compiled, for values and joints that name them.
struct SceneNames {
    Names layers{"layer"};
    Names actors{"actor"};
    Names regions{"region"};
    Names joints{"joint"};
};

// A behaviour attached to an actor type, a placement or a scene, or its event
// script, as read from the sources, before it is written.
struct AttachedValue {
    const AttributeDef* attribute;
    Node value;
    const SceneNames* scene;  // whose names the value may give; none outside a scene
};
struct Attached {
    std::int32_t id;
    bool enabled;
    std::vector<AttachedValue> values;
};
struct AttachedList {
    std::vector<Attached> behaviors;
    std::optional<Attached> event;
};

// Where a build's files go as they are made: a map in memory, or the new
// folder of a game being written.
using FileSink = std::function<void(const std::string& path, const FileBytes& bytes)>;

// Names the file a build is making (or reading), for the message when memory
// runs out; the last name given on this thread stands until the next.
void building(const std::string& file);
const std::string& nowBuilding();

class Progress;

struct Build {
    std::filesystem::path sourceDir;
    std::vector<Scale> scales;
    FileSink out;
    std::set<std::string> made;  // the paths handed to `out`
    const ScriptClasses* classes = nullptr;

    Names groups{"group"};
    Names atlases{"atlas"};
    Names tileShapes{"tile shape"};
    Names autotileFormats{"autotile format"};
    std::map<std::int32_t, std::pair<int, int>> autotileBlocks;  // format id: tiles across and down
    // All resources share one id space; all but sprites one name space.
    Names resources{"resource"};
    Names actorTypes{"actor type", &resources, &resources};
    Names sprites{"sprite", &resources, nullptr};
    Names backgrounds{"background", &resources, &resources};
    Names tilesets{"tileset", &resources, &resources};
    Names fonts{"font", &resources, &resources};
    Names sounds{"sound", &resources, &resources};
    Names behaviors{"behavior"};
    Names scenes{"scene"};
    std::map<std::int32_t, BehaviorDef> behaviorDefs;
    std::set<std::string> controls;
    std::set<std::string> gameAttributes;
    // Resource id to the atlas that holds it; resources no atlas names are in atlas 0.
    std::map<std::int32_t, std::int32_t> atlasOf;
    // The group of each actor type, and the tile ids of each tileset.
    std::map<std::int32_t, std::int32_t> actorTypeGroups;
    std::map<std::int32_t, std::set<std::int32_t>> tilesetTiles;
    // The behaviours and event script of each actor type, for placements
    // that give them values.
    std::map<std::int32_t, AttachedList> actorTypeBehaviors;
    // The tiles of each tileset that have a collision shape: their cells are solid.
    std::map<std::int32_t, std::set<std::int32_t>> solidTiles;
    // Each scene's size in scene pixels, as written.
    std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> sceneSizes;
    // The jobs that check the sound files, by file and as streamed music or not.
    std::map<std::pair<std::filesystem::path, bool>, Work::JobRef> checkedSounds;
    // The recipes read so far, by file, and the jobs that render them, by
    // file and voices.
    std::map<std::filesystem::path, std::shared_ptr<const synth::Recipe>> recipes;
    std::map<std::pair<std::filesystem::path, std::vector<std::size_t>>, Work::JobRef> renderedRecipes;
    Progress* progress = nullptr;

private:
    std::map<std::filesystem::path, FileBytes> sources_;
    // Files whose bytes are still being made, in the order asked for.
    struct Pending {
        Work::JobRef job;
        std::vector<std::string> paths;
        bool linkable;  // more files may come to hold the same bytes
    };
    std::vector<Pending> pending_;
    std::vector<std::function<void()>> last_;
    struct ArtAhead {
        Work::JobRef job;
        std::shared_ptr<std::shared_ptr<const Art>> art;  // set once the job is done, unless it failed
    };
    // By the folder of the naming file and the path as written.
    std::map<std::pair<std::filesystem::path, std::string>, std::shared_ptr<ArtAhead>> artAhead_;
    bool jobFailed_ = false;
    std::size_t written_ = 0;
    // Last, so that its workers stop before what their jobs use goes.
    std::unique_ptr<Work> work_;

    void claim(const std::string& path);
    void writeOut(const Pending& p);

public:
    // Adds a file of the game folder; a path made twice is a fault of the
    // compiler's own. A file larger than the engine reads fails at `at`.
    void put(const std::string& path, const FileBytes& bytes, const Node* at = nullptr);
    // Adds a file whose bytes a job makes on the build's work threads (see
    // Work): `make` may use nothing that the build goes on to change. The
    // file's size is checked as put() checks it. `label` names what it
    // builds, for the message when memory runs out.
    Work::JobRef putLater(const std::string& path, const std::string& label, std::function<FileBytes()> make,
                          const Node& at, bool linkable = false);
    // Another file of the bytes a linkable job makes (one file on disk, linked).
    void putAlso(const Work::JobRef& job, const std::string& path);
    // A job whose bytes go nowhere (a check): its fault is the build's.
    Work::JobRef check(const std::string& label, std::function<void()> run);
    // Writes the files whose bytes are made; with `all`, waits for every
    // one. Throws the fault of the first job (in the order asked for) that
    // failed, once the jobs before it are done, as a build on one thread
    // would have met it.
    void collect(bool all);
    // After a fault of the build's own: the fault of a job asked for before
    // it comes first, as on one thread.
    [[noreturn]] void failAfterJobs(std::exception_ptr fault);
    // A file to write once the jobs are done (a record that needs what they
    // made), and writing those files.
    void writeLast(std::function<void()> write) { last_.push_back(std::move(write)); }
    void writeLastFiles();
    // Waits for a job, as something the build writes next needs what it
    // made; a failure is the build's first fault, as in collect().
    void await(const Work::JobRef& job);
    std::size_t filesWritten() const { return written_; }
    std::size_t filesToWrite() const { return made.size(); }
    void startWork(int threads);
    // The bytes of a source file that outputs copy whole (a sound): read once
    // however many outputs name it, and shared by them.
    FileBytes sharedSource(const std::filesystem::path& file, const std::string& shown, const Node& at);
    void putText(const std::string& path, const std::string& text);
    // An image drawn by `draw` and encoded as PNG, both on a work thread.
    void putImage(const std::string& path, std::function<BitmapData()> draw, const Node& at);
    // "assets/graphics/<scale>/".
    static std::string graphics(const Scale& s) { return "assets/graphics/" + s.name + "/"; }
    // The named colours of the game's SVG art; none when game.json names no palette.
    std::optional<Palette> palette;
    // The art a path names; read by a job of readArtAhead where it named it.
    std::shared_ptr<const Art> art(const Node& path);
    // Starts reading on jobs the art that the entries of these files name
    // ("image", "frames"), so that their records find it read. What is no
    // art, or fails, is left to art(), which meets the fault in its turn.
    void readArtAhead(const std::vector<Node>& files);
    // The art read ahead is not needed any more (its drawing jobs hold what they use).
    void forgetArtAhead() { artAhead_.clear(); }
    std::int32_t atlasIdOf(std::int32_t resource) const;
};

// The ids of a list of elements: an element's own "id" (a whole number, 0
// or more), or for those without one the ids after the highest one given,
// in list order.
std::vector<std::int32_t> listIds(const std::vector<Node>& items);

// Points [[x, y], ...] written into a point list made with `count` elements.
std::vector<std::pair<double, double>> readPoints(const Node& list, std::size_t atLeast);
void writePoints(qio::QelTypedList<rq::shape::QelPoint>& list, const std::vector<std::pair<double, double>>& points);

// The glyphs of a font source ({"file", "size", "characters"}) written as a
// descriptor and page at each (path stem, factor): "<stem>.fnt" and
// "<stem>.png", drawn on the build's jobs. Gives the characters, and what
// gives the line height at the first stem: it waits for that size's drawing
// (and throws the build's first fault if the drawing failed).
std::function<int()> writeFontFiles(Build& b, Fields& font, const std::vector<std::pair<std::string, double>>& outputs,
                                    std::string* alphabet = nullptr);

// The parts of a build, each over the root nodes of its source files. The
// declare steps run over every file first, so that any file may refer to
// what another declares.
void declareGame(Build& b, const Node& game);
void declareResources(Build& b, const Node& file);
void declareBehaviors(Build& b, const Node& file);
void declareScene(Build& b, const Node& scene);

void writeGame(Build& b, const Node& game);
void writeResources(Build& b, const std::vector<Node>& files);
void writeBehaviors(Build& b, const std::vector<Node>& files);
void writeScenes(Build& b, const std::vector<Node>& scenes);

// The configuration: the scales it allows (checked) and the controls its keys
// name; written last with the initial scene and the game's controls. A game
// without a configuration of its own (`given` false) gets one whose stage is
// its initial scene, at game scale 1 and the 1x art.
void readConfig(Build& b, const Node& config);
void writeConfig(Build& b, const Node& config, const Node& game, bool given);

// ---- values ------------------------------------------------------------------

// The attribute type names the engine converts; any other is refused.
bool knownAttributeType(const std::string& type);

// A value of a source written as the stored value of an attribute of `type`:
// numbers, texts and truth values as they are, references by id or name to
// the id they name, lists and maps as QEL lists. Scene names are known inside
// a scene only.
base::Value encodeValue(Build& b, const Writer& w, const std::string& type, const Node& value, const SceneNames* scene);
// Any JSON value as a stored value: arrays as dynamic lists, objects as maps.
base::Value encodeAny(const Writer& w, const Node& value);
// A colour: "#RRGGBB", "#AARRGGBB" or a whole number.
std::int32_t colorOf(const Node& value);

// The behaviours attached to an actor type, a placement or a scene:
// [{"behavior": name or id, "enabled": true, "values": {attribute: value}}],
// and an event script: a name or id, or {"behavior": name or id, "values": {...}}.
AttachedList readAttached(Build& b, const std::vector<Node>& entries, const std::optional<Node>& event, bool actor,
                          const SceneNames* scene);
// The behaviour a key of a source names: its name, or its id in digits.
std::int32_t behaviorOfKey(Build& b, const std::string& key, const Node& at);
// Gives attributes of `onto` the values of an object {attribute: value},
// replacing the values it had for them.
void giveValues(Build& b, Attached& onto, const Node& values, const SceneNames* scene);
// Writes the behaviours through `create` (which makes the snippet list of a
// length) and gives the id for the record's eventSnippetID. The engine gives
// that event script no values: one with values, or any when
// `eventAmongBehaviors`, is written as the last behaviour instead (which the
// engine reads the same way) and -1 is given.
std::int32_t writeAttached(Build& b, const Writer& w,
                           const std::function<qio::QelTypedList<rq::snippet::QelSnippet>&(std::int32_t)>& create,
                           const AttachedList& attached, bool eventAmongBehaviors);

}  // namespace compiler
