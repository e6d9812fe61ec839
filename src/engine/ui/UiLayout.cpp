/*
 * Lays out the UI as a flat node array and answers drawing and hit tests from it. Run collects and
 * sorts the root canvases, LayOutCanvas poses each one and adds its node, and Visit descends depth
 * first, so a parent precedes its children and later nodes lie in front. Nodes refer to each other
 * by index, since the array may move as it grows. SyncWatches then ties the pass to the transforms
 * it used, and Update repeats it only when IsDirty sees a change.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// Only an active and enabled canvas higher up counts. A canvas below one is not a root: Visit lays
// its object out like any other element, so it must not start a walk of its own.
bool HasCanvasAbove(const Canvas& canvas) {
    for (Transform* t = canvas.GetTransform()->GetParent(); t; t = t->GetParent())
        for (auto& c : t->GetGameObject()->Components())
            if (auto* other = dynamic_cast<Canvas*>(c.get()); other && other->IsActiveAndEnabled()) return true;
    return false;
}

// All four corners are mapped because a rotation can make any of them the extreme. A 2 by 2 square
// centred on the origin and turned by 45 degrees gives a box from about -1.41 to 1.41 on both
// axes.
UiRect ScreenBox(const Affine2& m, const UiRect& r) {
    const Vector2 c0 = m.Apply(r.Min());
    const Vector2 c1 = m.Apply({r.x, r.y + r.height});
    const Vector2 c2 = m.Apply(r.Max());
    const Vector2 c3 = m.Apply({r.x + r.width, r.y});
    return UiRect::FromMinMax(glm::min(glm::min(c0, c1), glm::min(c2, c3)),
                              glm::max(glm::max(c0, c1), glm::max(c2, c3)));
}

}  // namespace

namespace {
// Process-wide, like the canvas registry: bumped by any UI component change.
uint64_t changeRevision = 1;
}  // namespace

void UiLayout::NoteChange() { ++changeRevision; }

UiLayout::UiLayout() {
    nodes.reserve(512);
    canvases.reserve(16);
    watched.reserve(512);
    scratch.reserve(512);
}

UiLayout::~UiLayout() {
    // The queue dies with this: no transform may keep a watch on it.
    for (const Transform* gone : changes.Destroyed()) {
        // Destroyed transforms are looked up by address alone and never dereferenced. They must
        // leave the list before the Unwatch calls below.
        auto it = std::lower_bound(watched.begin(), watched.end(), gone, std::less<const Transform*>());
        if (it != watched.end() && *it == gone) watched.erase(it);
    }
    for (Transform* t : watched) t->Unwatch(changes);
}

bool UiLayout::IsDirty(Vector2 screenSize) const {
    // Any one of four causes is enough: no pass yet, another screen size, a NoteChange since the
    // last pass, or a queued transform change.
    return !valid || screenSize != laidOutFor || seenRevision != changeRevision || !changes.Empty();
}

bool UiLayout::Update(Vector2 screenSize) {
    if (!IsDirty(screenSize)) return false;
    Run(screenSize);
    return true;
}

// Brings the watch list in line with the nodes of this pass by comparing two address-sorted lists,
// so transforms that stay are neither unwatched nor watched again.
void UiLayout::SyncWatches() {
    for (const Transform* gone : changes.Destroyed()) {
        auto it = std::lower_bound(watched.begin(), watched.end(), gone, std::less<const Transform*>());
        if (it != watched.end() && *it == gone) watched.erase(it);
    }
    scratch.clear();
    for (const UiNode& node : nodes) scratch.push_back(node.transform);
    // std::less gives a total order over unrelated pointers, which a plain < does not promise. The
    // merge below and the binary searches depend on this same order.
    std::sort(scratch.begin(), scratch.end(), std::less<Transform*>());
    // Both sorted: one walk finds who left and who came.
    const std::less<Transform*> before;
    size_t i = 0, j = 0;
    while (i < watched.size() || j < scratch.size()) {
        // With watched {A, C} and scratch {B, C}, A is unwatched, B is watched and C is passed
        // over. When one list runs out, the rest of the other is handled by its own branch.
        if (j == scratch.size() || (i < watched.size() && before(watched[i], scratch[j]))) {
            watched[i++]->Unwatch(changes);
        } else if (i == watched.size() || before(scratch[j], watched[i])) {
            scratch[j++]->Watch(changes);
        } else {
            ++i;
            ++j;
        }
    }
    // The swap makes the new list current and keeps the old storage for the next pass.
    watched.swap(scratch);
    // What the pass wrote itself (canvas poses, synced positions) is no change.
    changes.Clear();
}

void UiLayout::Run(Vector2 screenSize) {
    ++passes;
    valid = true;
    laidOutFor = screenSize;
    // Read at the start, so a NoteChange made while the pass runs leaves the layout dirty for the
    // next Update.
    seenRevision = changeRevision;
    nodes.clear();
    canvases.clear();
    for (Canvas* canvas : Canvas::EnabledCanvases())
        if (!HasCanvasAbove(*canvas)) canvases.push_back(canvas);
    // Insertion sort: stable, in place, and there are only a few canvases.
    for (size_t i = 1; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        size_t j = i;
        for (; j > 0; --j) {
            const Canvas* p = canvases[j - 1];
            // A lower sorting order goes further back; among equals, the canvas enabled earlier
            // does.
            const bool before =
                c->GetSortingOrder() < p->GetSortingOrder() ||
                (c->GetSortingOrder() == p->GetSortingOrder() && c->EnableSequence() < p->EnableSequence());
            if (!before) break;
            canvases[j] = canvases[j - 1];
        }
        canvases[j] = c;
    }
    // Without a drawable area no nodes are made, so SyncWatches drops every watch. RootCanvases
    // still lists the canvases.
    if (screenSize.x > 0.0f && screenSize.y > 0.0f) {
        for (Canvas* canvas : canvases) LayOutCanvas(*canvas, screenSize);
    }
    SyncWatches();
}

// Sorts an object's components into the node's roles. The first match wins for rect, graphic and
// selectable.
void UiLayout::Classify(GameObject& object, UiNode& node, bool& hasMask) {
    for (auto& owned : object.Components()) {
        Component* c = owned.get();
        const TypeInfo& type = c->GetType();
        // Tested before IsEnabled, so a RectTransform shapes its element even when disabled; the
        // other roles need an enabled component.
        if (!node.rect && &type == &RectTransform::StaticType()) {
            node.rect = static_cast<RectTransform*>(c);
        } else if (!c->IsEnabled()) {
            continue;
        } else if (!node.graphic && type.IsSubclassOf(Graphic::StaticType())) {
            node.graphic = static_cast<Graphic*>(c);
        } else if (!node.selectable && type.IsSubclassOf(Selectable::StaticType())) {
            node.selectable = static_cast<Selectable*>(c);
        } else if (&type == &RectMask::StaticType()) {
            hasMask = true;
        }
    }
}

void UiLayout::LayOutCanvas(Canvas& canvas, Vector2 screenSize) {
    const float scale =
        canvas.GetMatchShorterSide()
            ? Canvas::ComputeShorterSideScale(screenSize, canvas.GetReferenceResolution())
            : Canvas::ComputeScaleFactor(screenSize, canvas.GetReferenceResolution(), canvas.GetMatchWidthOrHeight());
    canvas.scaleFactor = scale;
    // The size in canvas units: 1920 by 1080 pixels at scale 2 gives 960 by 540, and a local rect
    // starting at (-480, -270).
    canvas.size = screenSize / scale;

    // The canvas's pose: world position is the screen centre in pixels,
    // world scale the scale factor.
    Transform* t = canvas.GetTransform();
    const Vector2 centre = screenSize * 0.5f;
    const Vector3 position = t->GetPosition();
    // Pose values are written only when they differ, so a canvas already in place is left
    // untouched. The z position is kept.
    if (Vector2(position) != centre) t->SetPosition({centre.x, centre.y, position.z});
    if (t->GetRotation() != IdentityRotation()) t->SetRotation(IdentityRotation());
    Vector3 parentScale(1.0f);
    if (Transform* p = t->GetParent()) parentScale = p->GetLossyScale();
    // Divides out the parent's scale so the world scale comes to the factor: 3 under a parent
    // scaled by 2 needs a local 1.5. A zero parent axis would divide by zero, so the factor is
    // used as it is.
    const Vector3 wanted(parentScale.x != 0.0f ? scale / parentScale.x : scale,
                         parentScale.y != 0.0f ? scale / parentScale.y : scale,
                         parentScale.z != 0.0f ? scale / parentScale.z : scale);
    if (t->GetLocalScale() != wanted) t->SetLocalScale(wanted);

    UiNode node;
    node.transform = t;
    bool hasMask = false;
    Classify(*canvas.GetGameObject(), node, hasMask);
    node.localRect = {-canvas.size.x * 0.5f, -canvas.size.y * 0.5f, canvas.size.x, canvas.size.y};
    node.toScreen = Affine2::TranslateScale(centre, scale);
    if (node.rect) {
        // Driven by the canvas: it covers the screen around its centre.
        RectTransform& r = *node.rect;
        r.anchorMin = r.anchorMax = r.pivot = Vector2(0.5f);
        r.sizeDelta = canvas.size;
        r.anchoredPosition = Vector2(0.0f);
        r.syncedLocal = Vector2(t->GetLocalPosition());
        r.appliedOffset = r.syncedLocal;
        r.synced = true;
        r.StoreLayout(node.localRect, node.toScreen);
    }
    if (hasMask) {
        node.clipped = true;
        node.clip = ScreenBox(node.toScreen, node.localRect);
    }
    // The node's own index, taken before push_back adds it.
    if (node.selectable) node.handler = static_cast<int>(nodes.size());
    const int index = static_cast<int>(nodes.size());
    nodes.push_back(node);
    for (Transform* child : t->Children()) Visit(*child, index);
}

void UiLayout::Visit(Transform& transform, int parentIndex) {
    GameObject& object = *transform.GetGameObject();
    if (!object.IsActiveInHierarchy()) return;
    // This reference is valid only until the push_back below, which may move the array; the
    // recursion therefore passes an index.
    const UiNode& parent = nodes[static_cast<size_t>(parentIndex)];

    UiNode node;
    node.transform = &transform;
    node.parent = parentIndex;
    bool hasMask = false;
    Classify(object, node, hasMask);
    // An element without a RectTransform takes over the parent's rect, in its own local units.
    node.localRect = node.rect ? node.rect->Apply(parent.localRect) : parent.localRect;
    node.toScreen = parent.toScreen * Affine2::FromMatrix(transform.LocalMatrix());
    node.clipped = parent.clipped;
    node.clip = parent.clip;
    if (hasMask) {
        const UiRect box = ScreenBox(node.toScreen, node.localRect);
        // Nested masks can only narrow the clip: x from 0 to 100 inside x from 50 to 200 leaves 50
        // to 100.
        node.clip = parent.clipped ? parent.clip.Intersect(box) : box;
        node.clipped = true;
    }
    // An element without a selectable inherits its parent's handler, so a press on a label inside
    // a button goes to the button.
    node.handler = node.selectable ? static_cast<int>(nodes.size()) : parent.handler;
    if (node.rect) node.rect->StoreLayout(node.localRect, node.toScreen);

    const int index = static_cast<int>(nodes.size());
    nodes.push_back(node);
    for (Transform* child : transform.Children()) Visit(*child, index);
}

void UiLayout::BuildDrawList(UiDrawList& out, const IFontMetrics& fonts) const {
    UiGraphicContext context;
    context.fonts = &fonts;
    for (const UiNode& node : nodes) {
        if (!node.graphic) continue;
        // Nothing can show through an empty clip, so the graphic is not asked for items.
        if (node.clipped && node.clip.IsEmpty()) continue;
        context.toScreen = node.toScreen;
        context.localRect = node.localRect;
        context.clipped = node.clipped;
        context.clip = node.clip;
        node.graphic->AppendDrawItems(context, out);
    }
}

int UiLayout::Raycast(Vector2 screen) const {
    // Runs from the last node to the first, so the first hit is the topmost.
    for (size_t i = nodes.size(); i-- > 0;) {
        const UiNode& node = nodes[i];
        if (!node.graphic || !node.graphic->IsRaycastTarget()) continue;
        if (node.clipped && !node.clip.Contains(screen)) continue;
        // A collapsed element, such as one scaled to zero, has no inverse to map the point with
        // and cannot be hit.
        if (!node.toScreen.IsInvertible()) continue;
        if (node.localRect.Contains(node.toScreen.InverseApply(screen))) return static_cast<int>(i);
    }
    return -1;
}

Selectable* UiLayout::HandlerAt(Vector2 screen) const {
    const int hit = Raycast(screen);
    if (hit < 0) return nullptr;
    // Only the topmost target is consulted: if no control owns it, the result is null even when a
    // control lies behind it.
    const int handler = nodes[static_cast<size_t>(hit)].handler;
    return handler < 0 ? nullptr : nodes[static_cast<size_t>(handler)].selectable;
}

}  // namespace engine
