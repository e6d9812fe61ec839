#pragma once

#include <span>
#include <vector>

#include "engine/scene/Transform.h"
#include "engine/scene/TransformChangeQueue.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;
class Selectable;

// One laid-out UI element of this frame.
struct UiNode {
    Transform* transform = nullptr;
    RectTransform* rect = nullptr;     // null: takes the parent's rect shape
    Graphic* graphic = nullptr;        // the first enabled one on the object
    Selectable* selectable = nullptr;  // the first enabled one on the object
    int parent = -1;                   // node index; -1 for a canvas
    int handler = -1;                  // nearest node at or above with a selectable
    Affine2 toScreen;
    UiRect localRect;
    bool clipped = false;
    UiRect clip;
};

// The layout pass: walks the active root canvases in draw order and lays
// out every active element under them (see Canvas.h and RectTransform.h for
// the rules). The nodes come out in draw order, back to front. Storage is
// kept between passes, so a steady UI lays out without allocating.
//
// The pass runs again only when something it depends on changed: it
// watches the transforms it laid out (Layout channel: poses, parenting,
// sibling order, activation, creation and destruction under them) and the
// UI components note their own changes (NoteChange). A steady UI costs one
// test per frame.
class UiLayout {
public:
    UiLayout();
    ~UiLayout();
    UiLayout(const UiLayout&) = delete;
    UiLayout& operator=(const UiLayout&) = delete;

    // Lays everything out for a screen of this many pixels, now.
    void Run(Vector2 screenSize);
    // Lays out when anything changed since the last pass (or the screen
    // size differs); returns whether it did.
    bool Update(Vector2 screenSize);
    // Whether the next Update lays out.
    bool IsDirty(Vector2 screenSize) const;
    // Passes run so far.
    uint64_t PassCount() const { return passes; }

    // Called by the UI components when a change of theirs that no transform
    // shows alters the layout (enabled or disabled, rect values, canvas
    // settings). Every layout runs again at its next Update.
    static void NoteChange();

    // Appends every enabled graphic's items in draw order.
    void BuildDrawList(UiDrawList& out, const IFontMetrics& fonts) const;

    // The topmost node under a screen point whose graphic is an enabled
    // raycast target, or -1.
    int Raycast(Vector2 screen) const;
    // The control that a press at this point goes to: the nearest selectable
    // at or above the topmost raycast target. Null when the point is over
    // nothing, or over a target that no control owns (the press stops there).
    Selectable* HandlerAt(Vector2 screen) const;

    std::span<const UiNode> Nodes() const { return nodes; }
    std::span<Canvas* const> RootCanvases() const { return canvases; }

private:
    void LayOutCanvas(Canvas& canvas, Vector2 screenSize);
    void Visit(Transform& transform, int parentIndex);
    static void Classify(GameObject& object, UiNode& node, bool& hasMask);
    // Watches the transforms of this pass's nodes and only those.
    void SyncWatches();

    std::vector<UiNode> nodes;
    std::vector<Canvas*> canvases;

    TransformChangeQueue changes{WatchChannel::Layout};
    std::vector<Transform*> watched;  // sorted by address
    std::vector<Transform*> scratch;
    uint64_t passes = 0;
    uint64_t seenRevision = 0;
    Vector2 laidOutFor{-1.0f};
    bool valid = false;
};

}  // namespace engine
