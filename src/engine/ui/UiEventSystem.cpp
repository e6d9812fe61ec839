/*
 * Turns a frame's pointer events into press, drag, release and cancel calls on controls. Down
 * hit-tests the layout and stores the control it finds in a free capture slot; Move and Up look
 * that slot up by pointer id and call the same control wherever the pointer is now. layoutStale
 * links the three: each sets it after calling a control, and Refresh then updates the layout
 * before the next hit test. Once the events are routed, a sweep cancels captures whose touch is
 * gone.
 */
#include "engine/ui/UiEventSystem.h"

#include "engine/ui/Selectable.h"

namespace engine {

// Checks `used` as well as the id: a cleared slot holds pointer id 0 and would otherwise match a
// real pointer 0.
UiEventSystem::Capture* UiEventSystem::Find(int pointerId) {
    for (Capture& c : captures)
        if (c.used && c.pointerId == pointerId) return &c;
    return nullptr;
}

Selectable* UiEventSystem::HolderOf(int pointerId) const {
    for (const Capture& c : captures)
        if (c.used && c.pointerId == pointerId) return c.target.Get();
    return nullptr;
}

// The flag only asks for a check; UiLayout::Update still skips the pass when nothing changed.
void UiEventSystem::Refresh(UiLayout& layout, Vector2 screenSize) {
    if (!layoutStale) return;
    layout.Update(screenSize);
    layoutStale = false;
}

void UiEventSystem::Process(const InputState& input, UiLayout& layout, Vector2 screenSize) {
    // Laid out on the first hit test only: a frame without pointer events
    // costs nothing here.
    layoutStale = true;
    for (const PointerEvent& e : input.PointerEvents()) {
        switch (e.kind) {
            case PointerEvent::Kind::Down:
                Down(e, layout, screenSize);
                break;
            case PointerEvent::Kind::Move:
                Move(e, layout, screenSize);
                break;
            case PointerEvent::Kind::Up:
                Up(e, layout, screenSize, false);
                break;
            case PointerEvent::Kind::Cancel:
                Up(e, layout, screenSize, true);
                break;
        }
    }
    // Held pointers the state no longer has down.
    for (Capture& c : captures) {
        if (!c.used) continue;
        bool down = false;
        for (int i = 0; i < input.TouchCount() && !down; ++i) {
            const Touch t = input.GetTouch(i);
            down = t.fingerId == c.pointerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        }
        if (down) continue;
        // The slot is emptied before the callback, so a control that calls back into this class
        // finds the pointer already free.
        Ref<Selectable> target = c.target;
        c = Capture{};
        if (Selectable* s = target.Get()) s->PointerCancel();
    }
}

void UiEventSystem::Down(const PointerEvent& e, UiLayout& layout, Vector2 screenSize) {
    if (Capture* old = Find(e.pointerId)) {
        // A down without an up: the old press is over.
        Ref<Selectable> target = old->target;
        *old = Capture{};
        if (Selectable* s = target.Get()) s->PointerCancel();
        layoutStale = true;
    }
    Refresh(layout, screenSize);
    Selectable* target = layout.HandlerAt(e.position);
    if (!target) return;
    Capture* slot = nullptr;
    for (Capture& c : captures)
        if (!c.used) {
            slot = &c;
            break;
        }
    // With every slot in use the press is dropped: no control hears of it, and its later moves and
    // lift find no capture.
    if (!slot) return;
    PointerEventData data;
    data.pointerId = e.pointerId;
    data.position = e.position;
    data.pressPosition = e.position;
    data.overTarget = true;
    // Claim the slot first: the control's callback may route more input.
    *slot = Capture{e.pointerId, Ref<Selectable>(target), e.position, e.position, true};
    const bool taken = target->PointerDown(data);
    layoutStale = true;
    // A refused press frees the slot without a PointerCancel. The id is compared again because the
    // callback may have emptied the slot or let another pointer claim it.
    if (!taken && slot->used && slot->pointerId == e.pointerId) *slot = Capture{};
}

void UiEventSystem::Move(const PointerEvent& e, UiLayout& layout, Vector2 screenSize) {
    Capture* c = Find(e.pointerId);
    if (!c) return;
    Selectable* target = c->target.Get();
    if (!target) {
        *c = Capture{};
        return;
    }
    Refresh(layout, screenSize);
    PointerEventData data;
    data.pointerId = e.pointerId;
    data.position = e.position;
    data.pressPosition = c->pressPosition;
    data.delta = e.position - c->lastPosition;
    data.overTarget = layout.HandlerAt(e.position) == target;
    // Stored before the callback, which may clear or reuse this slot. Moves from x 10 to 14 to 20
    // give deltas of 4 and 6.
    c->lastPosition = e.position;
    target->PointerDrag(data);
    layoutStale = true;
}

void UiEventSystem::Up(const PointerEvent& e, UiLayout& layout, Vector2 screenSize, bool canceled) {
    Capture* c = Find(e.pointerId);
    if (!c) return;
    const Capture held = *c;
    *c = Capture{};
    Selectable* target = held.target.Get();
    if (!target) return;
    Refresh(layout, screenSize);
    PointerEventData data;
    data.pointerId = e.pointerId;
    data.position = e.position;
    data.pressPosition = held.pressPosition;
    data.delta = e.position - held.lastPosition;
    data.overTarget = !canceled && layout.HandlerAt(e.position) == target;
    // A lift away from the control still reaches it as PointerUp, with false as the second
    // argument.
    if (canceled)
        target->PointerCancel();
    else
        target->PointerUp(data, data.overTarget);
    layoutStale = true;
}

void UiEventSystem::CancelAll() {
    for (Capture& c : captures) {
        if (!c.used) continue;
        Ref<Selectable> target = c.target;
        c = Capture{};
        if (Selectable* s = target.Get()) s->PointerCancel();
    }
}

}  // namespace engine
