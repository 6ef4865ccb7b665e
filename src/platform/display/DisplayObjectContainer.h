#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform::display {

// Children are drawn from index 0 (back) to the last (front).
//
// Queries are lenient: getChildAt out of range gives nullptr, getChildIndex
// of a stranger gives -1, removeChild of a stranger does nothing and gives
// nullptr. Changes with a bad index throw std::out_of_range; moving or
// swapping a stranger, or adding an object into itself or its own subtree,
// throws std::invalid_argument.
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer() : DisplayObject(DisplayKind::CONTAINER) {}
    ~DisplayObjectContainer() override;

    // Takes the child from its old parent first; re-adding a child moves it to the front.
    DisplayObjectPtr addChild(DisplayObjectPtr child);
    DisplayObjectPtr addChildAt(DisplayObjectPtr child, int index);
    DisplayObjectPtr removeChild(const DisplayObjectPtr& child);
    DisplayObjectPtr removeChild(DisplayObject* child);
    DisplayObjectPtr removeChildAt(int index);
    // Removes the children in [begin, end], clamped to the list.
    void removeChildren(int begin = 0, int end = 0x7fffffff);

    int numChildren() const { return static_cast<int>(children_.size()); }
    DisplayObjectPtr getChildAt(int index) const;
    DisplayObjectPtr getChildByName(std::string_view name) const;
    int getChildIndex(const DisplayObject* child) const;
    int getChildIndex(const DisplayObjectPtr& child) const { return getChildIndex(child.get()); }
    void setChildIndex(const DisplayObjectPtr& child, int index);
    void swapChildren(const DisplayObjectPtr& a, const DisplayObjectPtr& b);
    void swapChildrenAt(int i, int j);
    // Puts the children in the order `less` gives, keeping the order of
    // those it finds equal. No child leaves, so no stage event is sent.
    void sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less);
    // True for this container itself and for anything below it.
    bool contains(const DisplayObject* obj) const;

    const std::vector<DisplayObjectPtr>& children() const { return children_; }
    // The union of the children's extents, in this container's coordinates.
    geom::Rectangle localBounds() const override;

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

protected:
    explicit DisplayObjectContainer(DisplayKind kind) : DisplayObject(kind) {}

private:
    void detach(int index);
    std::vector<DisplayObjectPtr> children_;
    bool mouseChildren_ = true;
};

using DisplayObjectContainerPtr = std::shared_ptr<DisplayObjectContainer>;

}  // namespace platform::display
