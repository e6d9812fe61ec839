#pragma once

#include <array>

#include "engine/input/InputState.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class Selectable;

// Routes pointer presses to UI controls. A pointer that goes down is sent to
// the control that owns the topmost raycast target under it (UiLayout::
// HandlerAt); that control keeps the pointer for its drags and its lift, and
// gets a click when the pointer is lifted over it. Elements below the
// topmost target never see the press. After any control ran, the layout is
// redone before the next event is hit-tested, so a press that closes a
// panel lets the next tap reach what is under it.
class UiEventSystem {
public:
    static constexpr int kMaxPointers = kMaxTouches + 1;

    // Routes this frame's pointer events in order, laying out again before a
    // hit test when anything may have changed. Pointers that the state no
    // longer shows as down afterwards (events lost, focus gone) are
    // cancelled. The layout may be stale afterwards.
    void Process(const InputState& input, UiLayout& layout, Vector2 screenSize);

    // Cancels every held pointer (scene change, shutdown).
    void CancelAll();

    // The control holding a pointer, or null.
    Selectable* HolderOf(int pointerId) const;

private:
    struct Capture {
        int pointerId = 0;
        Ref<Selectable> target;
        Vector2 pressPosition{0.0f};
        Vector2 lastPosition{0.0f};
        bool used = false;
    };

    Capture* Find(int pointerId);
    void Down(const PointerEvent& e, UiLayout& layout, Vector2 screenSize);
    void Move(const PointerEvent& e, UiLayout& layout, Vector2 screenSize);
    void Up(const PointerEvent& e, UiLayout& layout, Vector2 screenSize, bool canceled);
    void Refresh(UiLayout& layout, Vector2 screenSize);

    std::array<Capture, kMaxPointers> captures{};
    bool layoutStale = false;
};

}  // namespace engine
