/*
 * Keeps a local pose and a place in the tree, and works out world values through the parent chain
 * on demand. The setters here write local values and then call MarkChanged, which marks the
 * subtree's cached matrices stale and queues watched transforms; the next read rebuilds a matrix.
 * Watch counts are summed up the ancestors, so a change skips branches nobody watches. Relinking a
 * transform therefore has to move those counts and the sibling lists along with the parent
 * pointer.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <atomic>
#include "engine/core/Assert.h"
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransformChangeQueue.h"

namespace engine {

VERDANT_DEFINE(Transform) {}

// Copies the local pose only: parent, children, watches and cached matrices start at their
// defaults, so the copy is linked to nothing and its world matrix is stale.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition(other.localPosition),
      localRotation(other.localRotation),
      localScale(other.localScale) {}

Transform::~Transform() {
    // Watchers unwatch when their components are disabled; this only keeps
    // the queue from holding a freed transform if one did not. A layout
    // watcher keeps its watches until its next pass and is told instead.
    for (WatchSlot& slot : watches) {
        if (slot.count > 0 && slot.queue->channel == WatchChannel::Layout) slot.queue->destroyed.push_back(this);
    }
    LeaveQueue(WatchChannel::Pose);
    LeaveQueue(WatchChannel::Layout);
    LeaveQueue(WatchChannel::Render);
}

void Transform::Watch(TransformChangeQueue& queue) {
    WatchSlot& slot = watches[static_cast<int>(queue.channel)];
    VERDANT_ASSERT(slot.count == 0 || slot.queue == &queue, "a transform is watched through one queue per channel");
    slot.queue = &queue;
    // Only a channel's first watch counts towards the ancestors: two Pose watches and one Layout
    // watch here add 2, not 3, to this transform and those above.
    if (slot.count++ == 0) AddWatchedToAncestors(1);
}

void Transform::Unwatch() {
    VERDANT_ASSERT(watches[0].count > 0, "Unwatch without Watch");
    if (watches[0].queue) Unwatch(*watches[0].queue);
}

void Transform::Unwatch(TransformChangeQueue& queue) {
    const WatchChannel channel = queue.channel;
    WatchSlot& slot = watches[static_cast<int>(channel)];
    VERDANT_ASSERT(slot.count > 0 && slot.queue == &queue, "Unwatch without Watch");
    // Only the last watch goes further. LeaveQueue needs slot.queue, so the pointer is cleared
    // after it; the other way round the queue would keep this transform.
    if (slot.count <= 0 || --slot.count > 0) return;
    AddWatchedToAncestors(-1);
    LeaveQueue(channel);
    slot.queue = nullptr;
}

void Transform::AddWatchedToAncestors(int delta) {
    for (Transform* t = this; t; t = t->parent) t->watchedInSubtree += delta;
}

void Transform::QueueIn(WatchChannel channel) {
    WatchSlot& slot = watches[static_cast<int>(channel)];
    if (slot.count == 0 || slot.index >= 0) return;
    slot.index = static_cast<int32_t>(slot.queue->items.size());
    slot.queue->items.push_back(this);
}

void Transform::LeaveQueue(WatchChannel channel) {
    WatchSlot& slot = watches[static_cast<int>(channel)];
    if (slot.index < 0 || !slot.queue) return;
    // The last one takes its place: leaving costs the same however long the
    // queue is (a level torn down right after it moved).
    auto& items = slot.queue->items;
    Transform* last = items.back();
    items[static_cast<size_t>(slot.index)] = last;
    // When this transform is itself the last item, this writes its own index back, so the -1 below
    // has to come after.
    last->watches[static_cast<int>(channel)].index = slot.index;
    items.pop_back();
    slot.index = -1;
}

void Transform::QueueWatchedSubtree() {
    QueueSelf();
    for (Transform* child : children)
        if (child->watchedInSubtree > 0) child->QueueWatchedSubtree();
}

Vector3 Transform::GetPosition() const { return parent ? parent->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(const Vector3& value) {
    localPosition = parent ? parent->InverseTransformPoint(value) : value;
    MarkChanged();
}

Quaternion Transform::GetRotation() const {
    return parent ? glm::normalize(parent->GetRotation() * localRotation) : localRotation;
}

void Transform::SetRotation(const Quaternion& value) {
    // Takes the parent's turn out first: under a parent at 90 degrees about Y, a world turn of 120
    // about Y is stored as 30.
    localRotation = glm::normalize(parent ? glm::inverse(parent->GetRotation()) * value : value);
    MarkChanged();
}

Vector3 Transform::GetLossyScale() const { return parent ? parent->GetLossyScale() * localScale : localScale; }

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Matrix4 Transform::LocalMatrix() const {
    // Scale acts first, then rotation, then translation: with scale 2, no rotation and position
    // (5,0,0), the local point (1,0,0) lands at (7,0,0).
    Matrix4 m = glm::translate(Matrix4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

void Transform::MarkWorldDirty() {
    worldDirty = true;
    // Has a flag of its own because reading the world matrix clears only worldDirty; the inverse
    // stays stale until WorldToLocalMatrix is called.
    inverseDirty = true;
    for (Transform* child : children)
        if (!child->worldDirty) child->MarkWorldDirty();
}

void Transform::RefreshWorld() const {
    // Stamps start at 1: 0 stands for none.
    static std::atomic<uint64_t> lastStamp{0};
    // Asking the parent refreshes stale ancestors first, so this transform does not become clean
    // under a dirty parent. MarkWorldDirty relies on that when it stops at dirty children.
    world = parent ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
    worldStamp = lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    worldDirty = false;
}

const Matrix4& Transform::WorldToLocalMatrix() const {
    if (worldDirty || inverseDirty) {
        worldInverse = glm::inverse(LocalToWorldMatrix());
        inverseDirty = false;
    }
    return worldInverse;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(WorldToLocalMatrix() * Vector4(world, 1.0f));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 direction = worldTarget - GetPosition();
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(LookRotation(direction, worldUp));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    const Quaternion delta = EulerToRotation(eulerDegrees);
    if (worldSpace)
        SetRotation(delta * GetRotation());
    else {
        localRotation = glm::normalize(localRotation * delta);
        MarkChanged();
    }
}

void Transform::Translate(const Vector3& offset, bool worldSpace) {
    // A local offset is rotated but not scaled, so an offset of length 1 moves 1 world unit even
    // at scale 2.
    SetPosition(GetPosition() + (worldSpace ? offset : TransformDirection(offset)));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::GetRoot() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return t;
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) return true;
    // IsChildOf counts a transform as its own child, so this also refuses itself.
    if (newParent && newParent->IsChildOf(*this)) return false;
    GameObject* owner = GetGameObject();
    Scene* targetScene = newParent ? newParent->GetGameObject()->GetScene() : owner->GetScene();
    // World values are read before the links change, since they come through the old parent.
    const Vector3 worldPosition = GetPosition();
    const Quaternion worldRotation = GetRotation();
    const Vector3 worldScale = GetLossyScale();

    auto& oldList = SiblingList();
    oldList.erase(std::find(oldList.begin(), oldList.end(), this));
    if (parent) parent->QueueIn(WatchChannel::Layout);
    if (newParent) newParent->QueueIn(WatchChannel::Layout);
    if (!newParent && owner->GetScene() != targetScene) targetScene = owner->GetScene();
    if (newParent && targetScene != owner->GetScene()) owner->GetScene()->MoveObjectTree(*owner, *targetScene);
    const int32_t watched = watchedInSubtree;
    // The subtree's count leaves the old ancestors before parent changes and joins the new ones
    // after, as the walk follows the parent pointers.
    if (watched > 0 && parent) parent->AddWatchedToAncestors(-watched);
    parent = newParent;
    if (watched > 0 && parent) parent->AddWatchedToAncestors(watched);
    SiblingList().push_back(this);

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vector3 parentScale = parent ? parent->GetLossyScale() : Vector3(1.0f);
        // World scale 6 under parent scale 3 becomes 2; an axis where the parent is 0 takes the
        // world value instead of dividing by zero.
        localScale = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                             parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                             parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    }
    MarkChanged();
    owner->RefreshActiveInHierarchy();
    return true;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children[static_cast<size_t>(index)];
}

// Looks at direct children only; the first match in sibling order wins, and null means none.
Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children)
        if (c->GetGameObject()->GetName() == childName) return c;
    return nullptr;
}

std::vector<Transform*>& Transform::SiblingList() const {
    if (parent) return parent->children;
    return GetGameObject()->GetScene()->roots;
}

int Transform::GetSiblingIndex() const {
    auto& list = SiblingList();
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the removal: in a list of 4, index 9 becomes 3, the last place.
    // SetAsLastSibling passes 4 and ends there too.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    NoteStructureChange();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList().size())); }

}  // namespace engine
