/*
 * Keeps a pile of carried items and the grid of slots they fly into. InitStack must run first:
 * until it sets a capacity, that capacity is 0 and every push is refused. AddSlot records
 * positions in filling order through running counters, which is how IncreaseStack can continue the
 * grid where the last call stopped. An item's index in `stack` is also its slot index, so items
 * come and go at the top only. Listeners of OnStackChanged run inside Push and PopFromStack and
 * may change the stack themselves.
 */
#include "components/StackComponent.h"

#include "components/AnimationExtension.h"
#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/log/Log.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Transform.h"
#include "framework/Bootstrap.h"
#include "model/UpgradeConfig.h"

VERDANT_DEFINE(StackComponent) {
    type.Field("testTemplate", &StackComponent::testTemplate)
        .Field("stackUpgradeConfig", &StackComponent::stackUpgradeConfig)
        .Field("offset", &StackComponent::offset)
        .Field("maxHorizontalCount", &StackComponent::maxHorizontalCount)
        .Field("maxForwardCount", &StackComponent::maxForwardCount)
        .Field("positionsInStack", &StackComponent::positionsInStack)
        .Field("currentXPosition", &StackComponent::currentXPosition)
        .Field("currentYPosition", &StackComponent::currentYPosition)
        .Field("currentZPosition", &StackComponent::currentZPosition)
        .Field("horizontalCount", &StackComponent::horizontalCount)
        .Field("forwardCount", &StackComponent::forwardCount)
        .Property("Capacity", &StackComponent::Capacity)
        .Property("ItemsCount", &StackComponent::ItemsCount)
        .Method("InitStack", &StackComponent::InitStack)
        .Method("IncreaseStack", &StackComponent::IncreaseStack)
        .Method("PushToStack", &StackComponent::PushToStack)
        .Method("PushToStackWithJump", &StackComponent::PushToStackWithJump)
        .Method("PopFromStack", &StackComponent::PopFromStack)
        .Method("ChangeModel", &StackComponent::ChangeModel)
        .Method("PushTestCube", &StackComponent::PushTestCube)
        .Method("PopTestCube", &StackComponent::PopTestCube);
    engine::FieldRange(type.Info(), "offset", -100, 100);
    // Both grid limits start at 1 because the layout raises its counter before comparing it with
    // the limit; a limit of 0 would never be met and the row would never end.
    engine::FieldRange(type.Info(), "maxHorizontalCount", 1, 100);
    engine::FieldRange(type.Info(), "maxForwardCount", 1, 100);
    engine::FieldRange(type.Info(), "currentXPosition", -100, 100);
    engine::FieldRange(type.Info(), "currentYPosition", -100, 100);
    engine::FieldRange(type.Info(), "currentZPosition", -100, 100);
    engine::FieldRange(type.Info(), "horizontalCount", 0, 100);
    engine::FieldRange(type.Info(), "forwardCount", 0, 100);
}

namespace {

// The curve's value at the owned level, or nothing without a curve or a
// player record (a scene set up without them carries nothing).
bool CurveValue(const StackComponent& self, const UpgradeConfig* curve, float& value) {
    Bootstrap* bootstrap = Bootstrap::Instance();
    PlayerData* player = bootstrap ? bootstrap->GetPlayerData() : nullptr;
    if (!curve || !player) {
        engine::Log::Error("StackComponent on {}: no {}; the stack holds nothing", self.GetGameObject()->GetName(),
                           curve ? "player record" : "stackUpgradeConfig");
        return false;
    }
    value = curve->GetValue(player->upgradesData->GetLevel(curve->Type()));
    return true;
}

}  // namespace

StackComponent::StackComponent(const StackComponent& other)
    : engine::Component(other),
      testTemplate(other.testTemplate),
      stackUpgradeConfig(other.stackUpgradeConfig),
      offset(other.offset),
      maxHorizontalCount(other.maxHorizontalCount),
      maxForwardCount(other.maxForwardCount),
      positionsInStack(other.positionsInStack),
      currentXPosition(other.currentXPosition),
      currentYPosition(other.currentYPosition),
      currentZPosition(other.currentZPosition),
      horizontalCount(other.horizontalCount),
      forwardCount(other.forwardCount) {}

// Works like an odometer: x runs fastest, then z, then y. With the default 4 by 4 grid and
// offsets, slot 3 lies at (1.5, 0, 0), slot 4 at (0, 0, 0.5) and slot 16, the first of the second
// layer, at (0, 0.2, 0).
void StackComponent::CalculateNextPosition() {
    horizontalCount += 1;
    currentXPosition += offset.x;
    if (horizontalCount == maxHorizontalCount) {
        horizontalCount = 0;
        forwardCount += 1;
        currentZPosition += offset.z;
        currentXPosition = 0.0f;
        // Checked only when a row has just been filled, since only then can a layer be complete.
        // The height is never reset, so layers keep rising.
        if (forwardCount == maxForwardCount) {
            currentZPosition = 0.0f;
            forwardCount = 0;
            currentYPosition += offset.y;
        }
    }
}

void StackComponent::AddSlot() {
    // Records the position before advancing, so the counters always describe the next free slot,
    // not the last one laid.
    positionsInStack.emplace_back(engine::Vector3(currentXPosition, currentYPosition, currentZPosition));
    CalculateNextPosition();
}

void StackComponent::InitStack() {
    float value = 0.0f;
    if (!CurveValue(*this, stackUpgradeConfig.Get(), value)) return;
    // The fraction is cut off: a curve value of 12.9 gives a capacity of 12.
    capacity = static_cast<int32_t>(value);
    // Slots are appended, so a second call would lay another full set on top of the first; later
    // growth goes through IncreaseStack.
    for (int32_t i = 0; i < capacity; ++i) AddSlot();
    if (capacity > 0) stack.reserve(static_cast<size_t>(capacity));
}

void StackComponent::IncreaseStack() {
    // Taken before the capacity is overwritten, because the loop below needs the difference.
    const int32_t old = capacity;
    float value = 0.0f;
    if (!CurveValue(*this, stackUpgradeConfig.Get(), value)) return;
    capacity = static_cast<int32_t>(value);
    // Compared as real numbers: a fractional excess lays out one slot more.
    for (int32_t i = 0; static_cast<float>(i) < value - static_cast<float>(old); ++i) AddSlot();
    if (capacity > 0) stack.reserve(static_cast<size_t>(capacity));
}

bool StackComponent::Push(StackItemComponent* item, bool jump) {
    // A null item is refused the same way as an item for a full stack.
    if (!item || ItemsCount() >= capacity) return false;
    stack.emplace_back(item);
    // Raised before the item starts to move, with the item already counted. Everything after this
    // line has to look at the stack afresh.
    OnStackChanged.Raise();
    // Read after the event on purpose: if a listener changed the stack, the old index could be
    // wrong. The check below drops the animation when the item is no longer on top, yet still
    // returns true because the item was accepted.
    const size_t slot = stack.size() - 1;
    // Slots always cover the capacity; a listener may have popped meanwhile.
    if (slot >= positionsInStack.size() || stack.empty() || stack.back().Get() != item) return true;
    const engine::Vector3 pos = positionsInStack[slot].Position;
    if (jump)
        AnimationExtension::JumpAnim(item, GetTransform(), pos, 0.2f, 0.2f);
    else
        AnimationExtension::MoveAnim(item, GetTransform(), pos, 0.2f, 0.2f);
    return true;
}

void StackComponent::PushToStack(StackItemComponent* item) { Push(item, false); }

void StackComponent::PushToStackWithJump(StackItemComponent* item) { Push(item, true); }

// Skips entries whose item no longer exists until it finds a live one, so a single call can shrink
// the count by more than one. The entry is removed before the event, so listeners see the new
// count.
StackItemComponent* StackComponent::PopFromStack() {
    while (!stack.empty()) {
        StackItemComponent* item = stack.back().Get();
        stack.pop_back();
        // An item destroyed while carried is dropped silently.
        if (!item) continue;
        OnStackChanged.Raise();
        return item;
    }
    return nullptr;
}

void StackComponent::ChangeModel(int32_t levelIndex) {
    for (auto& ref : stack)
        if (StackItemComponent* item = ref.Get()) item->ChangeModel(levelIndex);
}

std::vector<StackItemComponent*> StackComponent::GetItemsFromStack() {
    std::vector<StackItemComponent*> items;
    items.reserve(stack.size());
    // Walks backwards because the top is at the end. Destroyed items are left out, so the result
    // can be shorter than ItemsCount was.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (StackItemComponent* item = it->Get()) items.push_back(item);
    stack.clear();
    return items;
}

void StackComponent::PushTestCube() {
    // Fullness is checked before spawning, because Push would refuse the new object and leave it
    // lying in the scene.
    if (ItemsCount() >= capacity || !testTemplate) return;
    engine::GameObject* made = engine::ObjectPool::Spawn(*testTemplate->GetGameObject(), GetTransform()->GetPosition(),
                                                         engine::IdentityRotation());
    if (!made) return;
    PushToStackWithJump(made->GetComponent<StackItemComponent>());
}

void StackComponent::PopTestCube() {
    // Popping only takes the item off the list, so returning its object to the pool is done here.
    if (StackItemComponent* item = PopFromStack()) engine::ObjectPool::Despawn(item->GetGameObject());
}
