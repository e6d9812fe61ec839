#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

// A scene object: name, tag, layer, active flag and components. Its scene
// owns it; its components (the Transform first) belong to it.
class GameObject : public Object {
    VERDANT_OBJECT(GameObject, Object)

    explicit GameObject(std::string name = "GameObject");
    GameObject(const GameObject&) = delete;
    ~GameObject() override;

    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& GetTag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }
    // 0..31.
    int GetLayer() const { return layer; }
    void SetLayer(int value) {
        if (value == layer) return;
        layer = value;
        transform->QueueSelf();
    }

    bool IsActiveSelf() const { return activeSelf; }
    bool IsActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);

    Transform* GetTransform() const { return transform; }
    Scene* GetScene() const { return scene; }

    // Adds a component; on an active object of a live scene it wakes at once.
    template <class T>
    T* AddComponent() {
        auto component = std::make_unique<T>();
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }
    Component* AddComponent(const TypeInfo& type);

    // The first component that is a T (or subclass).
    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first, this object first. Inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    friend class Component;

    Component* Attach(std::unique_ptr<Component> component);
    // Recomputes the active-in-hierarchy flags of this subtree, then runs the
    // enable / disable callbacks of the objects that changed, in hierarchy
    // order.
    void RefreshActiveInHierarchy();
    struct ActivityChange {
        Ref<GameObject> object;
        bool active;
    };
    void CollectActivityChanges(std::vector<ActivityChange>& changes);
    // `list` is scratch space for the components of one object.
    static void ApplyActivityChanges(const std::vector<ActivityChange>& changes, std::vector<Ref<Component>>& list);
    template <class F>
    void ForEachInTree(bool includeInactive, F&& visit) const;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool destroying = false;
    Scene* scene = nullptr;
    std::size_t sceneIndex = 0;  // place in its scene's object list
    Transform* transform = nullptr;
    std::vector<std::unique_ptr<Component>> components;
};

template <class F>
void GameObject::ForEachInTree(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy) return;
    if (!visit(*this)) return;
    for (Transform* child : transform->Children()) {
        child->GetGameObject()->ForEachInTree(includeInactive, visit);
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    ForEachInTree(includeInactive, [&](const GameObject& go) {
        if (!found) found = go.GetComponent<T>();
        return !found;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    ForEachInTree(includeInactive, [&](const GameObject& go) {
        for (T* c : go.GetComponents<T>()) out.push_back(c);
        return true;
    });
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform; t; t = t->GetParent())
        if (T* c = t->GetGameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject ? gameObject->GetComponent<T>() : nullptr;
}

}  // namespace engine
