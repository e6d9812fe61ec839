#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;
class TransformChangeQueue;

// Transform watches come in independent channels, so that a system that
// mirrors world poses (physics), one that keeps a layout of a subtree (the
// UI) and one that keeps drawn objects in place (the renderers) can watch the
// same transform, each through its own queue.
enum class WatchChannel : uint8_t {
    Pose,    // world pose, scale or the object's layer may have changed
    Layout,  // that, or what a layout of the tree sees (see NoteStructureChange)
    Render,  // as Pose, for the mesh renderers
};
constexpr int kWatchChannelCount = 3;

// Position, rotation and scale of a GameObject and its place in the
// hierarchy. Every GameObject has exactly one, created with it. Parents own
// nothing here: the scene owns every object; children are an ordered view.
class Transform : public Component {
    VERDANT_OBJECT(Transform, Component)

    Transform() = default;
    Transform(const Transform& other);
    ~Transform() override;

    Vector3 GetLocalPosition() const { return localPosition; }
    void SetLocalPosition(const Vector3& value) {
        localPosition = value;
        MarkChanged();
    }
    Quaternion GetLocalRotation() const { return localRotation; }
    void SetLocalRotation(const Quaternion& value) {
        localRotation = glm::normalize(value);
        MarkChanged();
    }
    Vector3 GetLocalScale() const { return localScale; }
    void SetLocalScale(const Vector3& value) {
        localScale = value;
        MarkChanged();
    }
    Vector3 GetLocalEulerAngles() const { return RotationToEuler(localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) {
        localRotation = EulerToRotation(degrees);
        MarkChanged();
    }

    Vector3 GetPosition() const;
    void SetPosition(const Vector3& value);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& value);
    Vector3 GetEulerAngles() const { return RotationToEuler(GetRotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(EulerToRotation(degrees)); }
    // World scale, ignoring skew from rotated non-uniform parents.
    Vector3 GetLossyScale() const;
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 Forward() const { return GetRotation() * kForward; }
    Vector3 Up() const { return GetRotation() * kUp; }
    Vector3 Right() const { return GetRotation() * kRight; }

    Matrix4 LocalMatrix() const;
    // Kept from call to call; made again only after this transform or an
    // ancestor changed (setters mark the subtree, once per change).
    const Matrix4& LocalToWorldMatrix() const {
        if (worldDirty) RefreshWorld();
        return world;
    }
    // Kept like LocalToWorldMatrix, inverted at most once per change.
    const Matrix4& WorldToLocalMatrix() const;
    // A number that changes whenever LocalToWorldMatrix is made again and is
    // never given twice, by any transform: what is worked out from the world
    // matrix (a tween's path in its parent's space) stays good while it holds.
    uint64_t WorldStamp() const {
        if (worldDirty) RefreshWorld();
        return worldStamp;
    }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return GetRotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(GetRotation()) * world; }

    // Turns so that +Z points at the target.
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = kUp);
    void LookAt(const Transform& target, const Vector3& worldUp = kUp) { LookAt(target.GetPosition(), worldUp); }
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void Translate(const Vector3& offset, bool worldSpace = false);

    Transform* GetParent() const { return parent; }
    // Keeps the world pose when `worldPositionStays`, else keeps the local
    // values. Refuses (and returns false) to parent under itself or a
    // descendant. A null parent makes it a root of its scene.
    bool SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* GetRoot();
    bool IsChildOf(const Transform& ancestor) const;

    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children; }
    Transform* Find(std::string_view childName) const;

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Change watching, for systems that mirror world poses (physics). While
    // a transform is watched it is put once in `queue` whenever its world
    // position, rotation or scale may have changed (a setter of its own or of
    // an ancestor, a new parent) or its object's layer changed. Watches are
    // counted: each Watch needs one Unwatch, and all of a transform's watches
    // on one channel (the queue's) use the same queue. Changes to unwatched
    // subtrees cost one test.
    void Watch(TransformChangeQueue& queue);
    // Ends a watch made through a Pose-channel queue.
    void Unwatch();
    void Unwatch(TransformChangeQueue& queue);
    bool IsWatched() const {
        for (const WatchSlot& slot : watches)
            if (slot.count > 0) return true;
        return false;
    }

    // For layout watchers: queues this transform and its parent on the
    // Layout channel (when watched there) for a change that no pose shows:
    // the object's activation, its components, its children or their
    // order. The engine calls it for activation, parenting, sibling order,
    // creation and destruction; components a layout depends on call it when
    // they are enabled, disabled or changed.
    void NoteStructureChange() {
        QueueIn(WatchChannel::Layout);
        if (parent) parent->QueueIn(WatchChannel::Layout);
    }

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class TransformChangeQueue;

    struct WatchSlot {
        TransformChangeQueue* queue = nullptr;
        int32_t count = 0;
        int32_t index = -1;  // place in queue, -1 when not queued
    };

    std::vector<Transform*>& SiblingList() const;
    void MarkChanged() {
        if (!worldDirty) MarkWorldDirty();
        if (watchedInSubtree > 0) QueueWatchedSubtree();
    }
    // A dirty transform's descendants are all dirty, so marking stops at one
    // that already is.
    void MarkWorldDirty();
    void RefreshWorld() const;
    void QueueWatchedSubtree();
    void QueueSelf() {
        QueueIn(WatchChannel::Pose);
        QueueIn(WatchChannel::Layout);
        QueueIn(WatchChannel::Render);
    }
    void QueueIn(WatchChannel channel);
    void LeaveQueue(WatchChannel channel);
    void AddWatchedToAncestors(int delta);

    Vector3 localPosition{0.0f};
    Quaternion localRotation = IdentityRotation();
    Vector3 localScale{1.0f};
    Transform* parent = nullptr;
    std::vector<Transform*> children;

    WatchSlot watches[kWatchChannelCount];  // by WatchChannel
    mutable Matrix4 world{1.0f};
    mutable Matrix4 worldInverse{1.0f};
    mutable uint64_t worldStamp = 0;
    mutable bool worldDirty = true;
    mutable bool inverseDirty = true;
    // Channel watches in this subtree, this one's included.
    int32_t watchedInSubtree = 0;
};

}  // namespace engine
