/*
 * Places a UI element in its parent's rect and keeps its anchored position and its Transform's
 * local position in step. A layout pass hands Apply the parent's rect, and StoreLayout records the
 * local rect and screen transform that the screen queries read. Between passes, syncedLocal and
 * appliedOffset remember what was last written, so a Transform position that differs from
 * syncedLocal counts as a move from outside.
 */
#include "engine/ui/RectTransform.h"

#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"

namespace engine {

VERDANT_DEFINE(RectTransform) {
    type.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition);
}

void RectTransform::Awake() {
    if (synced) return;  // a copy, or set up before it woke
    // Taking the current position as synced makes the first Apply keep the stored
    // anchoredPosition; unsynced, Apply would overwrite it from the Transform.
    if (Transform* t = GetTransform()) syncedLocal = Vector2(t->GetLocalPosition());
    synced = true;
}

void RectTransform::Set(Vector2& field, Vector2 value) {
    // An equal value must not trigger a layout, since a slider sets its anchors again on every
    // visual update.
    if (field == value) return;
    field = value;
    if (Transform* t = GetTransform()) t->NoteStructureChange();
}

Vector2 RectTransform::GetAnchoredPosition() const {
    const Transform* t = GetTransform();
    if (!t || !synced) return anchoredPosition;
    const Vector2 local(t->GetLocalPosition());
    if (local == syncedLocal) return anchoredPosition;
    return local - appliedOffset;
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    anchoredPosition = value;
    Transform* t = GetTransform();
    if (!t) return;
    const Vector3 local = t->GetLocalPosition();
    // Uses the offset of the last pass. With offset 30, value 5 writes 35; if the next pass finds
    // offset 50, the Transform still matches syncedLocal, so 5 is kept and 55 is written.
    syncedLocal = value + appliedOffset;
    synced = true;
    // The same place again is no move: the layout need not run for it.
    if (Vector2(local) != syncedLocal) t->SetLocalPosition({syncedLocal.x, syncedLocal.y, local.z});
}

UiRect RectTransform::ComputeRect(const UiRect& parentRect, Vector2 aMin, Vector2 aMax, Vector2 pv, Vector2 delta,
                                  Vector2& anchorOffset) {
    // On one axis, a parent spanning -50 to 50 with anchors 0 and 1, pivot 0 and delta -20 gives
    // size 80, offset -50 and a rect from 0 to 80.
    const Vector2 boxMin = parentRect.Min() + aMin * parentRect.Size();
    const Vector2 boxMax = parentRect.Min() + aMax * parentRect.Size();
    const Vector2 size = boxMax - boxMin + delta;
    anchorOffset = boxMin + (boxMax - boxMin) * pv;
    return {-pv.x * size.x, -pv.y * size.y, size.x, size.y};
}

UiRect RectTransform::Apply(const UiRect& parentRect) {
    Vector2 offset;
    const UiRect local = ComputeRect(parentRect, anchorMin, anchorMax, pivot, sizeDelta, offset);
    Transform* t = GetTransform();
    const Vector3 position = t->GetLocalPosition();
    const Vector2 current(position);
    // Moved through the Transform since the last sync: it is the truth.
    if (!synced || current != syncedLocal) anchoredPosition = current - offset;
    const Vector2 wanted = anchoredPosition + offset;
    if (wanted != current) t->SetLocalPosition({wanted.x, wanted.y, position.z});
    syncedLocal = wanted;
    appliedOffset = offset;
    synced = true;
    return local;
}

void RectTransform::StoreLayout(const UiRect& localRect, const Affine2& screen) {
    rect = localRect;
    toScreen = screen;
    laidOut = true;
}

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
    if (!laidOut || !toScreen.IsInvertible()) return false;
    local = toScreen.InverseApply(screen);
    return true;
}

void RectTransform::GetScreenCorners(Vector2 (&corners)[4]) const {
    const Vector2 lo = rect.Min();
    const Vector2 hi = rect.Max();
    corners[0] = toScreen.Apply(lo);
    corners[1] = toScreen.Apply({lo.x, hi.y});
    corners[2] = toScreen.Apply(hi);
    corners[3] = toScreen.Apply({hi.x, lo.y});
}

UiRect RectTransform::GetScreenRect() const {
    Vector2 c[4];
    GetScreenCorners(c);
    // Rotation can make any corner the extreme one, so all four are compared.
    const Vector2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
    const Vector2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
    return UiRect::FromMinMax(lo, hi);
}

}  // namespace engine
