#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/types/TypeRegistry.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Collider2D;

// Callbacks the frame loop keeps lists for; a component is only visited by a
// pass whose callback its class overrides.
enum EngineCallbackBit : uint32_t {
    kCallbackUpdate = 1u << 0,
    kCallbackLateUpdate = 1u << 1,
    kCallbackFixedUpdate = 1u << 2,
    kCallbackStart = 1u << 3,
};

enum class FramePass : int { Update = 0, LateUpdate = 1, FixedUpdate = 2 };
constexpr int kFramePassCount = 3;

// Base of scene components. The owning GameObject outlives its components;
// everything else refers to a component with Ref<T>.
//
// Lifecycle (see Engine.h for the order inside a frame):
//   Awake       once, when the component first sits on an object that is
//               active in a live scene (for a loaded scene: after every
//               object of it exists, in scene order)
//   OnEnable    each time it becomes active and enabled
//   Start       once, before its first frame, in ascending start-up order
//   FixedUpdate every fixed step; Update every frame; LateUpdate after all
//               Updates of the frame
//   OnDisable   each time it stops being active and enabled
//   OnDestroy   once, when destroyed (if it was woken)
// Callbacks must be declared public in subclasses so overrides are seen.
class Component : public Object {
    VERDANT_OBJECT(Component, Object)

    // What the engine's own modules look for among an object's components:
    // a walk over them reads the tag instead of trying casts.
    enum class Role : uint8_t { Other, Rigidbody, Collider, Rigidbody2D, Collider2D, MeshRenderer };

    Component() = default;
    Component(const Component& other) : Object(other), enabled(other.enabled), role(other.role) {}
    Component& operator=(const Component&) = delete;

    GameObject* GetGameObject() const { return gameObject; }
    Transform* GetTransform() const;

    Role GetRole() const { return role; }

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    // Physics reports, delivered inside the physics step.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnCollisionExit(Collider& /*other*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(Collider2D& /*other*/) {}
    virtual void OnCollisionExit2D(Collider2D& /*other*/) {}

    template <class T>
    static void DescribeCallbacks(TypeBuilder<T>& type) {
#define VERDANT_COMPONENT_CALLBACK(name, bit) \
    type.Callback(#name, !std::is_same_v<decltype(&T::name), decltype(&Component::name)>, bit)
        VERDANT_COMPONENT_CALLBACK(Awake, 0);
        VERDANT_COMPONENT_CALLBACK(OnEnable, 0);
        VERDANT_COMPONENT_CALLBACK(Start, kCallbackStart);
        VERDANT_COMPONENT_CALLBACK(Update, kCallbackUpdate);
        VERDANT_COMPONENT_CALLBACK(LateUpdate, kCallbackLateUpdate);
        VERDANT_COMPONENT_CALLBACK(FixedUpdate, kCallbackFixedUpdate);
        VERDANT_COMPONENT_CALLBACK(OnDisable, 0);
        VERDANT_COMPONENT_CALLBACK(OnDestroy, 0);
#undef VERDANT_COMPONENT_CALLBACK
    }

protected:
    explicit Component(Role r) : role(r) {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;

    GameObject* gameObject = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool startQueued = false;
    bool enabledState = false;  // OnEnable called without a matching OnDisable
    Role role = Role::Other;
    int32_t passIndex[kFramePassCount] = {-1, -1, -1};
    uint64_t startSequence = 0;
};

}  // namespace engine
