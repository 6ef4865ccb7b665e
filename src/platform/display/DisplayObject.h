#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/Filters.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {

class DisplayObjectContainer;
class Stage;

// What a node is, so that walks over the tree dispatch on a tag instead of
// trying casts. Classes derived outside this library take their base's kind.
enum class DisplayKind : std::uint8_t { OBJECT, BITMAP, SHAPE, TILEMAP, CONTAINER, SPRITE, STAGE };

// A node of the display list. Containers own their children through
// shared_ptr; parent() is a plain back pointer that the container keeps up.
//
// Events: "addedToStage" and "removedFromStage" reach every object of a
// subtree that joins or leaves a tree whose root is a Stage.
class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject() = default;
    ~DisplayObject() override = default;

    DisplayKind kind() const { return kind_; }
    // Containers, sprites and the stage.
    bool isContainer() const { return kind_ >= DisplayKind::CONTAINER; }

    // The position is the matrix's translation, kept in one place.
    double x() const { return matrix_.tx; }
    void setX(double v) { matrix_.tx = v; }
    double y() const { return matrix_.ty; }
    void setY(double v) { matrix_.ty = v; }
    double scaleX() const {
        readParts();
        return scaleX_;
    }
    void setScaleX(double v) {
        readParts();
        scaleX_ = v;
        rebuildMatrix();
    }
    double scaleY() const {
        readParts();
        return scaleY_;
    }
    void setScaleY(double v) {
        readParts();
        scaleY_ = v;
        rebuildMatrix();
    }
    // Degrees, clockwise on screen (y points down); stored as given.
    double rotation() const {
        readParts();
        return rotation_;
    }
    void setRotation(double degrees) {
        readParts();
        rotation_ = degrees;
        rebuildMatrix();
    }
    // Clamped to 0..1 on set; NaN becomes 0.
    double alpha() const { return alpha_; }
    void setAlpha(double v);
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m) {
        blendMode_ = m;
        updateNeedsLayer();
    }

    // Applied in order to the drawn object; the list is copied on set.
    const std::vector<std::shared_ptr<BitmapFilter>>& filters() const { return filters_; }
    void setFilters(std::vector<std::shared_ptr<BitmapFilter>> f) {
        filters_ = std::move(f);
        updateNeedsLayer();
    }

    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct) {
        colorTransform_ = ct;
        updateNeedsLayer();
    }
    // Whether it is drawn into a layer of its own and then composed: for a
    // blend mode, filters or a colour transform.
    bool needsLayer() const { return needsLayer_; }

    // Kept for code that asks for cached drawing; drawing is the same either way.
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool v) { cacheAsBitmap_ = v; }
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }

    // Shows only this rectangle of the object's own space, its top-left
    // corner at the object's origin: the drawing and the children are moved
    // by (-x, -y) and cut to (0, 0, width, height). Placed by a turning
    // matrix, the cut is the box the rectangle covers on the device.
    const std::optional<geom::Rectangle>& scrollRect() const { return scrollRect_; }
    void setScrollRect(std::optional<geom::Rectangle> r) {
        scrollRect_ = r;
        scrolled_ = r.has_value();
    }
    // Neither a layer of its own nor a scroll rectangle: drawn as it stands.
    bool drawnPlainly() const { return !needsLayer_ && !scrolled_; }

    // Scale, then rotation, then translation by (x, y); or the matrix last
    // given to setTransformMatrix, until scale or rotation is set again.
    const geom::Matrix& transformMatrix() const { return matrix_; }
    // Places the object by a whole matrix (skew included). x, y, scale and
    // rotation are read back from it; setting x or y afterwards moves the
    // matrix, setting scale or rotation rebuilds it from the parts.
    void setTransformMatrix(const geom::Matrix& m);

    // The drawn extent in the object's own coordinates (children included).
    virtual geom::Rectangle localBounds() const { return {}; }
    // The extent in the coordinates of `space` (nullptr: the object's own).
    geom::Rectangle getBounds(const DisplayObject* space) const;
    // The extent's size in the parent's coordinates.
    double width() const;
    double height() const;
    // Scales the object so its unrotated extent has this size; nothing
    // happens when the object draws nothing.
    void setWidth(double w);
    void setHeight(double h);
    // Local to stage (or tree root) coordinates, through every ancestor.
    geom::Matrix concatenatedMatrix() const;
    geom::Point localToGlobal(const geom::Point& p) const;
    geom::Point globalToLocal(const geom::Point& p) const;

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is shown on, or nullptr.
    Stage* stage() const;
    // The topmost ancestor (this object when it has no parent).
    const DisplayObject* root() const;

    // How many objects of this subtree, itself included, have listeners of
    // any type. Walks that deliver events skip subtrees where it is 0.
    int listeningInSubtree() const { return listening_; }

protected:
    explicit DisplayObject(DisplayKind kind) : kind_(kind) {}
    void listenersChanged(bool any) override;

private:
    friend class DisplayObjectContainer;
    // Adds delta to the listening count of this object and its ancestors.
    void addListening(int delta);
    // The matrix from scale, rotation and position.
    void rebuildMatrix();
    // Scale and rotation from a matrix given whole, worked out when first
    // asked for: objects placed by a matrix every frame rarely are.
    void readParts() const {
        if (partsFromMatrix_) partsOfMatrix();
    }
    void partsOfMatrix() const;
    void updateNeedsLayer() {
        needsLayer_ = blendMode_ != BlendMode::NORMAL || !filters_.empty() || !colorTransform_.isIdentity();
    }

    // What a frame's walk reads comes first, in as few cache lines as can be.
    // The matrix is kept up to date by every setter, so reading it costs
    // nothing per frame.
    geom::Matrix matrix_;
    double alpha_ = 1;
    DisplayKind kind_ = DisplayKind::OBJECT;
    bool visible_ = true;
    bool needsLayer_ = false;
    BlendMode blendMode_ = BlendMode::NORMAL;
    int listening_ = 0;
    DisplayObjectContainer* parent_ = nullptr;

    mutable bool partsFromMatrix_ = false;
    bool scrolled_ = false;  // in the padding after the flag above
    mutable double scaleX_ = 1;
    mutable double scaleY_ = 1;
    mutable double rotation_ = 0;
    bool leaving_ = false;  // its "removedFromStage" listeners are running
    bool cacheAsBitmap_ = false;
    bool mouseEnabled_ = true;
    std::string name_;
    std::vector<std::shared_ptr<BitmapFilter>> filters_;
    ColorTransform colorTransform_;
    std::optional<geom::Rectangle> scrollRect_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace platform::display
