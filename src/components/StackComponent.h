#pragma once

#include <cstdint>
#include <vector>

#include "components/PosInStack.h"
#include "components/StackItemComponent.h"
#include "engine/scene/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

class UpgradeConfig;

// A last-in, first-out pile of items (grass rolls) with a capacity from the
// stack upgrade's curve. Items sit in precomputed slots under the stack's
// transform: rows of maxHorizontalCount across (offset.x apart), then
// maxForwardCount rows (offset.z apart) to a layer, then layers upward
// (offset.y apart). The vehicle carries one; the factory keeps another.
class StackComponent : public engine::Component {
    VERDANT_OBJECT(StackComponent, engine::Component)

    StackComponent() = default;
    // A copy has the settings; its items, slots and listeners start empty.
    StackComponent(const StackComponent& other);

    // Capacity from the curve at the owned level, and that many slots.
    // Once per stack, at start.
    void InitStack();
    // After a stack purchase: the new capacity, and the slots it adds (a
    // fractional excess of the curve counts as one slot more). Carried items
    // stay where they are.
    void IncreaseStack();

    // Take the item and fly (or hop) it into the next slot; a full stack
    // refuses it untouched and raises nothing.
    void PushToStack(StackItemComponent* item);
    void PushToStackWithJump(StackItemComponent* item);
    // The top item, or null when empty (no event). The item stays where it
    // is, still under the stack; the caller decides what becomes of it.
    StackItemComponent* PopFromStack();
    // Every carried item shows the look of level `levelIndex`.
    void ChangeModel(int32_t levelIndex);
    // All items, top first; empties the stack without raising OnStackChanged.
    std::vector<StackItemComponent*> GetItemsFromStack();

    // Development helpers: push a fresh item of testTemplate / pop one back
    // to the pool.
    void PushTestCube();
    void PopTestCube();

    int32_t Capacity() const { return capacity; }
    int32_t ItemsCount() const { return static_cast<int32_t>(stack.size()); }
    // Top item without taking it; null when empty.
    StackItemComponent* Peek() const { return stack.empty() ? nullptr : stack.back().Get(); }
    const std::vector<PosInStack>& Slots() const { return positionsInStack; }

    // Raised after every push and pop that changed the stack.
    engine::Event<> OnStackChanged;

    engine::Ref<StackItemComponent> testTemplate;
    engine::Ref<UpgradeConfig> stackUpgradeConfig;
    engine::Vector3 offset{0.5f, 0.2f, 0.5f};
    int32_t maxHorizontalCount = 4;
    int32_t maxForwardCount = 4;

private:
    // Advances the running layout counters past the slot just recorded.
    void CalculateNextPosition();
    void AddSlot();
    // Returns false (and does nothing) when the stack is full.
    bool Push(StackItemComponent* item, bool jump);

    std::vector<engine::Ref<StackItemComponent>> stack;  // bottom first
    std::vector<PosInStack> positionsInStack;
    float currentXPosition = 0.0f;
    float currentYPosition = 0.0f;
    float currentZPosition = 0.0f;
    int32_t horizontalCount = 0;
    int32_t forwardCount = 0;
    int32_t capacity = 0;
};
