/*
 * Keeps three records in step whenever the tree changes: a container's child list, each child's
 * parent pointer, and the listening counts summed up through the ancestors. Adding links the child
 * first and then sends "addedToStage"; removing sends "removedFromStage" while the child is still
 * attached and unlinks it afterwards. Listeners may edit the tree during those events, so code
 * that runs after a dispatch looks positions up again. The stage methods at the end use the
 * listening counts to pass over subtrees where nobody listens.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/display/Stage.h"

namespace platform::display {

namespace {

// Lists an object before its children, back to front. The list holds owning pointers, so an object
// dropped by a listener stays alive until the walk over the list ends.
void collect(const DisplayObjectPtr& obj, std::vector<DisplayObjectPtr>& out) {
    out.push_back(obj);
    if (obj->isContainer())
        for (const auto& ch : static_cast<const DisplayObjectContainer&>(*obj).children()) collect(ch, out);
}

// The objects of a subtree that have listeners, in the order collect() gives.
void collectListening(const DisplayObjectPtr& obj, std::vector<DisplayObjectPtr>& out) {
    if (obj->hasAnyListener()) out.push_back(obj);
    // The count includes the object itself, so a count equal to its own share means nobody below
    // listens. With its own listener and a count of 3 the walk goes on to find two more; with a
    // count of 1 it stops here.
    if (!obj->isContainer() || obj->listeningInSubtree() == (obj->hasAnyListener() ? 1 : 0)) return;
    for (const auto& ch : static_cast<const DisplayObjectContainer&>(*obj).children())
        if (ch->listeningInSubtree() > 0) collectListening(ch, out);
}

// Parents hear before their children; the list is taken first so listeners may edit the tree.
void notifySubtree(const DisplayObjectPtr& obj, const char* type) {
    std::vector<DisplayObjectPtr> all;
    collect(obj, all);
    for (auto& o : all) o->dispatchEvent(type);
}

}  // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children can outlive the container through other owners, so their back pointers must not be
    // left pointing at it.
    for (auto& c : children_) c->parent_ = nullptr;
}

DisplayObjectPtr DisplayObjectContainer::addChild(DisplayObjectPtr child) {
    if (!child) throw std::invalid_argument("addChild: no child");
    int at = numChildren();
    // A child already here is taken out before it is put back, so the last position is one lower:
    // among 3 children it is 2, not 3.
    if (child->parent_ == this) --at;
    return addChildAt(std::move(child), at);
}

// The index counts positions in the list without the child, and is checked before any event runs.
// It is clamped again later because "removedFromStage" listeners can shorten this list: index 5
// becomes 3 when only 3 children remain.
DisplayObjectPtr DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
    if (!child) throw std::invalid_argument("addChildAt: no child");
    if (child.get() == this) throw std::invalid_argument("addChildAt: an object cannot contain itself");
    // A cycle would make every walk up the parent pointers endless.
    if (child->isContainer() && static_cast<DisplayObjectContainer&>(*child).contains(this))
        throw std::invalid_argument("addChildAt: an object cannot contain its own ancestor");
    int limit = numChildren() - (child->parent_ == this ? 1 : 0);
    if (index < 0 || index > limit)
        throw std::out_of_range("addChildAt: index " + std::to_string(index) + " outside 0.." + std::to_string(limit));

    if (child->parent_ == this) {
        // A move within this container: no stage events.
        auto it = std::find(children_.begin(), children_.end(), child);
        children_.erase(it);
        children_.insert(children_.begin() + index, child);
        return child;
    }
    if (child->parent_) child->parent_->removeChild(child.get());
    // A "removedFromStage" listener may have put it somewhere else, or changed our list.
    if (child->parent_) {
        // Unlinks without sending events, so listeners get no further chance to move the child
        // before it is placed here. The old ancestors' counts must drop by the child's whole
        // subtree.
        auto& theirs = child->parent_->children_;
        theirs.erase(std::find(theirs.begin(), theirs.end(), child));
        child->parent_->addListening(-child->listening_);
        child->parent_ = nullptr;
    }
    // Not in our list now (a child is where its parent says), so no search.
    index = std::min(index, numChildren());
    // Parent, list and counts are all in place before the event below, so "addedToStage" listeners
    // find the child fully attached.
    child->parent_ = this;
    children_.insert(children_.begin() + index, child);
    addListening(child->listening_);
    if (stage()) notifySubtree(child, "addedToStage");
    return child;
}

// Expects a valid index. The local pointer keeps the child alive while listeners run and after it
// leaves the list.
void DisplayObjectContainer::detach(int index) {
    DisplayObjectPtr child = children_[size_t(index)];
    // A listener that moves the leaving child again must not start the events over.
    if (stage() && !child->leaving_) {
        // If a listener removes this same child, the nested call skips the events and unlinks it
        // at once; the search after the events then finds nothing here to undo.
        child->leaving_ = true;
        try {
            notifySubtree(child, "removedFromStage");
        } catch (...) {
            // A throwing listener ends the removal before the unlinking below; clearing the flag
            // lets a later removal send its events again.
            child->leaving_ = false;
            throw;
        }
        child->leaving_ = false;
    }
    // A listener may have moved it meanwhile.
    auto it = std::find(children_.begin(), children_.end(), child);
    // Whoever took the child out has already cleared its parent and adjusted the counts, so
    // subtracting again would make them wrong.
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    // Reads the count after the events, since listeners may have registered or removed listeners
    // in the subtree.
    addListening(-child->listening_);
}

DisplayObjectPtr DisplayObjectContainer::removeChild(const DisplayObjectPtr& child) { return removeChild(child.get()); }

// Returns the child even if a listener has meanwhile placed it elsewhere.
DisplayObjectPtr DisplayObjectContainer::removeChild(DisplayObject* child) {
    int i = getChildIndex(child);
    if (i < 0) return nullptr;
    DisplayObjectPtr keep = children_[size_t(i)];
    detach(i);
    return keep;
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren())
        throw std::out_of_range("removeChildAt: index " + std::to_string(index) + " outside the " +
                                std::to_string(numChildren()) + " children");
    DisplayObjectPtr keep = children_[size_t(index)];
    detach(index);
    return keep;
}

void DisplayObjectContainer::removeChildren(int begin, int end) {
    begin = std::max(begin, 0);
    end = std::min(end, numChildren() - 1);
    // Runs from the back so that a removal does not shift the indices still to come. The size is
    // tested at each step because listeners may remove further children. An empty list gives an
    // end of -1 and no steps.
    for (int i = end; i >= begin; --i)
        if (i < numChildren()) detach(i);
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[size_t(index)];
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    // The parent pointer rules out strangers without a search.
    if (!child || child->parent_ != this) return -1;
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return int(i);
    return -1;
}

// The index is the child's final position: moving A to 2 in A, B, C gives B, C, A. The parent
// stays the same, so neither counts nor stage events are involved.
void DisplayObjectContainer::setChildIndex(const DisplayObjectPtr& child, int index) {
    int from = getChildIndex(child);
    if (from < 0) throw std::invalid_argument("setChildIndex: not a child of this container");
    if (index < 0 || index >= numChildren())
        throw std::out_of_range("setChildIndex: index " + std::to_string(index) + " outside the " +
                                std::to_string(numChildren()) + " children");
    // The argument may refer to the very slot being erased, so a separate owner carries the child
    // across.
    DisplayObjectPtr keep = children_[size_t(from)];
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, keep);
}

void DisplayObjectContainer::swapChildren(const DisplayObjectPtr& a, const DisplayObjectPtr& b) {
    int i = getChildIndex(a), j = getChildIndex(b);
    if (i < 0 || j < 0) throw std::invalid_argument("swapChildren: not a child of this container");
    std::swap(children_[size_t(i)], children_[size_t(j)]);
}

void DisplayObjectContainer::swapChildrenAt(int i, int j) {
    if (i < 0 || j < 0 || i >= numChildren() || j >= numChildren())
        throw std::out_of_range("swapChildrenAt: index outside the " + std::to_string(numChildren()) + " children");
    std::swap(children_[size_t(i)], children_[size_t(j)]);
}

void DisplayObjectContainer::sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less) {
    std::stable_sort(children_.begin(), children_.end(),
                     [&](const DisplayObjectPtr& a, const DisplayObjectPtr& b) { return less(*a, *b); });
}

geom::Rectangle DisplayObjectContainer::localBounds() const {
    geom::Rectangle all;
    for (const auto& c : children_) {
        geom::Rectangle r = c->localBounds();
        // Children that draw nothing are skipped, so their position does not stretch the box. An
        // unscaled 10 by 10 child at x = 5 contributes 5..15.
        if (!r.isEmpty()) all = all.unionWith(c->transformMatrix().transformRect(r));
    }
    return all;
}

bool DisplayObjectContainer::contains(const DisplayObject* obj) const {
    // Climbs from the object, so the cost depends on its depth and not on the size of this
    // subtree. Null gives false.
    for (const DisplayObject* o = obj; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

void Stage::setStageSize(int width, int height) {
    if (width == width_ && height == height_) return;
    // Both sizes are stored before the event, so "resize" listeners read the new values.
    width_ = width;
    height_ = height;
    dispatchEvent("resize");
}

// The receivers below the stage are fixed before the stage's own listeners run first. An object
// removed during the broadcast still hears it; one that joins the tree meanwhile does not.
void Stage::broadcast(const std::string& type) {
    std::vector<DisplayObjectPtr> listening;
    if (listeningInSubtree() > (hasAnyListener() ? 1 : 0))
        for (const auto& c : children())
            if (c->listeningInSubtree() > 0) collectListening(c, listening);
    dispatchEvent(type);
    for (auto& o : listening) o->dispatchEvent(type);
}

}  // namespace platform::display
