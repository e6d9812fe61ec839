/*
 * Builds a game object around its transform, attaches components and works out whether the object
 * is active in the hierarchy. Attaching to an active object, or becoming active, leads to the
 * engine's OnAttached; becoming inactive leads to Disable for enabled components. SetActive and a
 * parent's refresh both end in RefreshActiveInHierarchy, which recurses through the children.
 */
#include "engine/GameObject.h"

#include "engine/Engine.h"
#include "engine/Scene.h"

namespace engine {

VERDANT_DEFINE(GameObject) {
    type.Property("name", &GameObject::GetName);
    type.Property("tag", &GameObject::GetTag);
    type.Property("layer", &GameObject::GetLayer);
}

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {
    auto t = std::make_unique<Transform>();
    transform = t.get();
    transform->gameObject = this;
    components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // The components' lives expire before the object's own, and all of them before the component
    // list is destroyed.
    for (auto& c : components) c->ExpireLife();
    ExpireLife();
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject = this;
    components.push_back(std::move(component));
    if (activeInHierarchy) {
        if (Engine* engine = Engine::CurrentOrNull()) engine->OnAttached(*raw);
    }
    return raw;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    // A class without a create function cannot be made here; Transform is refused because the
    // constructor already made this object's one.
    if (!type.create || !type.IsSubclassOf(Component::StaticType()) || &type == &Transform::StaticType()) return nullptr;
    std::unique_ptr<Object> made = type.create();
    return Attach(std::unique_ptr<Component>(static_cast<Component*>(made.release())));
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (auto& c : components)
        if (c->GetType().IsSubclassOf(type)) return c.get();
    return nullptr;
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value) return;
    activeSelf = value;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    if (destroying) return;
    Transform* parent = transform->GetParent();
    // A root takes its scene as parent and is active only in a live one. Under an inactive parent,
    // SetActive(true) changes activeSelf alone.
    const bool parentActive = parent ? parent->GetGameObject()->activeInHierarchy : (scene && scene->IsLive());
    const bool now = activeSelf && parentActive;
    if (now != activeInHierarchy) {
        activeInHierarchy = now;
        if (Engine* engine = Engine::CurrentOrNull()) {
            // Callbacks may add or destroy components and objects: walk
            // references taken before the first callback runs.
            std::vector<Ref<Component>> list;
            list.reserve(components.size());
            for (auto& c : components) list.emplace_back(c.get());
            for (auto& ref : list) {
                Component* c = ref.Get();
                // An earlier callback may have destroyed this component or flipped the object's
                // state, which makes the rest of this walk stale.
                if (!c || c->gameObject != this || activeInHierarchy != now) continue;
                if (now) engine->OnAttached(*c);
                else if (c->enabledState) engine->Disable(*c);
            }
        }
    }
    std::vector<Ref<Transform>> kids(transform->Children().begin(), transform->Children().end());
    for (auto& kid : kids)
        if (Transform* k = kid.Get()) k->GetGameObject()->RefreshActiveInHierarchy();
}

}  // namespace engine
