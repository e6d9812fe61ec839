#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

// Instances of one template, reused. Take hands out a resting instance when
// there is one (re-activated, reset to the template's local scale and placed
// at the given pose) and makes a new one otherwise; GiveBack deactivates an
// instance and parks it under the pool's own object. The pool's object owns
// nothing more than any parent does: destroying it (a scene load) destroys
// the resting instances, and instances out in the scene live on.
//
// A pool can sit in a scene with `templateObject` set, or be made on demand
// by ForTemplate / Spawn, which keep one pool per template.
class ObjectPool : public Component {
    VERDANT_OBJECT(ObjectPool, Component)

    Ref<GameObject> templateObject;
    // Instances made (and parked) when the pool wakes.
    int prewarm = 0;

    void Awake() override;

    // `position` and `rotation` are world values; `parent` may be null (a
    // root of the pool's scene). Null when the template is gone.
    GameObject* Take(const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr);
    // Accepts instances of this pool; an instance of another pool goes back
    // to that pool, and any other object is destroyed (with an error in the
    // log). Giving back an instance already resting does nothing. Tweens
    // still running on the instance's object or transform are killed.
    void GiveBack(GameObject* instance);

    // Makes resting instances until the pool has made `count` in all, each
    // made under `parent` (the pool's own object when null) and then parked,
    // so that later takes up to that many out at once make nothing.
    void Reserve(int count, Transform* parent = nullptr);

    int RestingCount() const;
    int CreatedCount() const { return created; }

    // The pool for `source`, made in the active scene when there is none yet.
    static ObjectPool& ForTemplate(GameObject& source);
    static GameObject* Spawn(GameObject& source, const Vector3& position, const Quaternion& rotation,
                             Transform* parent = nullptr);
    // Back to the pool it came from (see GiveBack).
    static void Despawn(GameObject* instance);

private:
    GameObject* Make(const Vector3& position, const Quaternion& rotation, Transform* parent);
    void Park(GameObject& instance);
    static void Register(ObjectPool& pool);

    std::vector<Ref<GameObject>> resting;
    int created = 0;
    bool registered = false;
};

}  // namespace engine
