#pragma once

#include <span>
#include <vector>

#include "engine/Transform.h"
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
    RectTransform* rect = nullptr;      // null: takes the parent's rect shape
    Graphic* graphic = nullptr;         // the first enabled one on the object
    Selectable* selectable = nullptr;   // the first enabled one on the object
    int parent = -1;                    // node index; -1 for a canvas
    int handler = -1;                   // nearest node at or above with a selectable
    Affine2 toScreen;
    UiRect localRect;
    bool clipped = false;
    UiRect clip;
};

// The layout pass: walks the active root canvases in draw order and lays
// out every active element under them (see Canvas.h and RectTransform.h for
// the rules). The nodes come out in draw order, back to front. Storage is
// kept between passes, so a steady UI lays out without allocating.
class UiLayout {
public:
    UiLayout();

    // Lays everything out for a screen of this many pixels.
    void Run(Vector2 screenSize);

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

    std::vector<UiNode> nodes;
    std::vector<Canvas*> canvases;
};

}  // namespace engine
