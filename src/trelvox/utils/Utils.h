#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "trelvox/base/Value.h"

namespace platform::display {
class Bitmap;
class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
class Sprite;
class Stage;
class Tilemap;
}  // namespace platform::display

namespace trelvox::utils {

class SharedObject;
class SharedObjectStore;

// The volume and pan kept by Utils; nothing applies them to a sound.
struct SoundTransform {
    double volume = 1;
    double pan = 0;
};

// The engine's static helpers. Lists and maps are the dynamic values of the
// scripting boundary; "an object with x and y" is any type with numeric
// members x and y.
class Utils {
public:
    Utils() = delete;

    // ---- lists ----
    static int indexOf(const base::ValueList& list, const base::Value& value);
    static bool contains(const base::ValueList& list, const base::Value& value);
    static bool contains(const base::ListRef& list, const base::Value& value);  // null list: false
    static void removeValueFromArray(base::ValueList& list, const base::Value& value);
    static void clear(base::ValueList& list);
    // With loop an empty option list throws "Mod by 0 Error."; without, it gives null.
    static base::Value next(const base::Value& current, const base::ValueList& options, bool loop = true);
    static base::Value prev(const base::Value& current, const base::ValueList& options, bool loop = true);
    static base::Value swap(const base::Value& current, const base::Value& a, const base::Value& b);
    // Throws for a negative skip, which would never reach the end.
    static base::ValueList frames(int from, int to, int skip = 0);
    static bool toBoolean(const base::Value& text);

    // ---- maps ----
    static int mapCount(const base::ValueMap& map);
    static bool mapContainsValue(const base::ValueMap& map, const base::Value& value);
    static base::ValueList mapToList(const base::ValueMap& map, std::string_view which);
    static base::MapRef copyMap(const base::ValueMap& map);

    // ---- display tree ----
    // Calls fn for every descendant, each after its own descendants, in
    // child order; the container itself is not passed.
    static void applyToAllChildren(
        platform::display::DisplayObjectContainer& container,
        const std::function<void(const std::shared_ptr<platform::display::DisplayObject>&)>& fn);
    // Empties the container, every container and tile map below it first.
    static void removeAllChildren(platform::display::DisplayObjectContainer& container);
    static void removeAllTiles(platform::display::Tilemap& tiles);
    // Switches mouse handling off on every container of the tree that holds a child.
    static void demouse(platform::display::DisplayObjectContainer& container);
    // (-left, -top) of the object's extent in its own coordinates: where its
    // origin lies from the top-left corner of what it draws.
    static platform::geom::Point getAnchorPoint(const platform::display::DisplayObject& object);

    // ---- shared state ----
    static constexpr int INTEGER_MAX = 100000000;
    static const double NUMBER_MAX_VALUE;  // bits 0x7FEFFFFFFFFFFFE2
    static constexpr int blackColor = int(0xFF000000u);
    static constexpr double DEG = 57.29577951308402;
    static constexpr double RAD = 0.01745329251994278;

    static int width;
    static int height;
    static double elapsed;
    static double rate;
    static std::optional<platform::geom::Rectangle> bounds;
    static platform::geom::Point camera;
    static double _time;
    static double _updateTime, _renderTime, _gameTime, _flashTime;
    static base::MapRef _bitmap;
    static int _seed, _getSeed;
    static double _volume;
    static double _pan;
    static SoundTransform _soundTransform;
    // Scratch objects that any user may overwrite at any time; `zero` stays (0, 0).
    static std::shared_ptr<platform::geom::Point> point;
    static std::shared_ptr<platform::geom::Point> point2;
    static std::shared_ptr<const platform::geom::Point> zero;
    static std::shared_ptr<platform::geom::Rectangle> rect;
    static platform::geom::Matrix matrix;
    static platform::display::Stage* stage;  // not owned
    static std::shared_ptr<platform::display::Sprite> sprite;

    static void resetStatics();

    // ---- camera, sound and time ----
    static void setCamera(double x = 0, double y = 0);
    static void resetCamera();
    static double volume() { return _volume; }
    static double setVolume(double v);
    static double pan() { return _pan; }
    static double setPan(double v);
    // Seconds since the previous call or `setTime`, read from the timer.
    static double timeFlag();
    // The same with the timer's reading passed in.
    static double timeFlag(std::int64_t timerMs);
    // The millisecond timer timeFlag reads (the engine's clock); until one is
    // set, a steady clock counting from process start. Null restores that.
    static void setTimer(std::function<std::int64_t()> msSinceStart);
    static double setTime(double v) { return _time = v; }

    // ---- numbers ----
    static int sign(double x);
    static double approach(double value, double target, double amount);
    static double lerp(double a, double b, double t = 1);
    static double clamp(double value, double min, double max);
    static double scale(double value, double min, double max, double min2, double max2);
    static double scaleClamp(double value, double min, double max, double min2, double max2);

    // ---- geometry ----
    static double angle(double x1, double y1, double x2, double y2);
    static double distance(double x1, double y1, double x2 = 0, double y2 = 0);
    static double distanceSquared(double x1, double y1, double x2 = 0, double y2 = 0);
    static double distanceRects(double x1, double y1, double w1, double h1, double x2, double y2, double w2, double h2);
    static double distanceRectPoint(double px, double py, double rx, double ry, double rw, double rh);

    template <class O>
    static void angleXY(O& object, double angle, double length = 1, double x = 0, double y = 0) {
        object.x = std::cos(angle * RAD) * length + x;
        object.y = std::sin(angle * RAD) * length + y;
    }
    template <class O, class A>
    static void rotateAround(O& object, const A& anchor, double angle = 0, bool relative = true) {
        if (relative) angle += Utils::angle(anchor.x, anchor.y, object.x, object.y);
        double d = distance(anchor.x, anchor.y, object.x, object.y);
        double ax = anchor.x, ay = anchor.y;  // the anchor may be the object itself
        object.x = ax + std::cos(angle * RAD) * d;
        object.y = ay + std::sin(angle * RAD) * d;
    }
    template <class O>
    static void stepTowards(O& object, double x, double y, double distance = 1) {
        auto& p = *point;
        p.x = x - object.x;
        p.y = y - object.y;
        if (length(p) <= distance) {
            object.x = x;
            object.y = y;
        } else {
            normalize(p, distance);
            object.x = object.x + p.x;
            object.y = object.y + p.y;
        }
    }
    template <class O, class A>
    static void anchorTo(O& object, const A& anchor, double distance = 0) {
        auto& p = *point;
        p.x = object.x - anchor.x;
        p.y = object.y - anchor.y;
        if (length(p) > distance) normalize(p, distance);
        double ax = anchor.x, ay = anchor.y;
        object.x = ax + p.x;
        object.y = ay + p.y;
    }
    template <class O>
    static void clampInRect(O& object, double x, double y, double width, double height, double padding = 0) {
        object.x = clamp(object.x, x + padding, x + width - padding);
        object.y = clamp(object.y, y + padding, y + height - padding);
    }

    // ---- colour channels ----
    static int getColorRGB(int r = 0, int g = 0, int b = 0);  // not masked: a component above 255 spills
    static int getRed(int color);
    static int getGreen(int color);
    static int getBlue(int color);
    static int convertColor(int color);
    static int colorLerp(int from, int to, double t = 1);

    // ---- saving and loading (see SharedObject.h for the store) ----
    // The store that getLocal opens from; set once by the engine at start.
    static void setSharedObjectStore(std::shared_ptr<SharedObjectStore> store);
    static const std::shared_ptr<SharedObjectStore>& sharedObjectStore();
    // The slot of that name from the store, or null, traced, when there is no
    // store or the store refuses the name.
    static SharedObject* openSharedObject(const std::string& name);
    using Completion = std::function<void(bool)>;
    static void saveToSharedObject(SharedObject& store, const std::string& name, const base::Value& value);
    static base::Value loadFromSharedObject(const SharedObject& store, const std::string& name);
    static void flushSharedObject(SharedObject& store, const Completion& onComplete);
    static void saveMap(const base::ValueMap& map, const std::string& fileName, const Completion& onComplete);
    static void loadMap(base::ValueMap& map, const std::string& fileName, const Completion& onComplete);
    // Blocks until every save handed to the writer is on disk, then traces
    // those that failed (the end of a run, a reload).
    static void waitForSaves();
    // Traces the saves whose writes failed since the last report (once a frame).
    static void reportSaveFailures();
    static void convertLegacySharedObject(const std::string&, int) {}
    // Deep copy: lists and maps copied once each (shared references and
    // cycles survive), functions dropped to null, other values kept.
    static base::Value clone(const base::Value& value);
    // Lists and maps that hold themselves, directly or through others, keep
    // each other alive for ever: drops (to null) each entry that leads back
    // to a list or map it is inside of, so that all of them can be freed.
    // For values nothing will read again.
    static void breakCycles(const base::Value& root);

    // ---- embedded resources ----
    static std::string getFlatName(std::string_view name);
    // Registers a resource under its flat name (the build's generated table
    // calls this at start); the bytes must outlive the process.
    static void registerEmbedded(std::string_view flatName, std::string_view bytes);
    static std::optional<std::string> getConfigText(std::string_view name);
    static std::optional<std::string> getConfigBytes(std::string_view name);
    // The embedded image decoded into a new bitmap (decoded at once: there is
    // no loader thread); null when missing or not an image, with a trace.
    static std::shared_ptr<platform::display::Bitmap> getConfigBitmap(std::string_view name);

    // ---- files beside the executable ----
    // Relative paths only: a file is read below the game folder, or below the
    // save folder when the game folder has none of that name; absolute paths
    // and ".." are refused. A refused or unreadable file gives empty bytes.
    static void setLocalFolders(std::string gameFolder, std::string saveFolder);
    static std::string localSaveFolder();
    static std::string loadBytes(std::string_view path);
    static std::string loadText(std::string_view path);
    // The file a local path names, or empty when the path is refused.
    static std::string resolveLocalPath(std::string_view path);
    // Null (traced) when the path is refused or the file is missing or not a PNG.
    static std::shared_ptr<platform::display::BitmapData> loadBitmapData(std::string_view path);
    // Writes the bitmap as PNG to the path below the save folder (through a
    // temporary file); false, traced, when the path is refused or the write fails.
    static bool saveImage(const platform::display::BitmapData& bitmap, std::string_view path);

private:
    template <class P>
    static double length(const P& p) {
        return std::sqrt(p.x * p.x + p.y * p.y);
    }
    // Scales to the given length; a zero vector stays zero.
    template <class P>
    static void normalize(P& p, double len) {
        double l = length(p);
        if (l == 0) return;
        p.x = p.x / l * len;
        p.y = p.y / l * len;
    }
};

}  // namespace trelvox::utils
