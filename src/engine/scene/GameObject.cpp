#include "engine/scene/GameObject.h"

#include "engine/Engine.h"
#include "engine/scene/Scene.h"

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
    for (auto& c : components) c->ExpireLife();
    ExpireLife();
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject = this;
    components.push_back(std::move(component));
    transform->NoteStructureChange();
    if (activeInHierarchy) {
        if (Engine* engine = Engine::CurrentOrNull()) engine->OnAttached(*raw);
    }
    return raw;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create || !type.IsSubclassOf(Component::StaticType()) || &type == &Transform::StaticType())
        return nullptr;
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
    transform->NoteStructureChange();
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    // The lists are kept for the next refresh, so switching objects on and
    // off in play allocates nothing. A component woken here may switch other
    // objects in turn: one pair of lists per nesting level.
    struct Lists {
        std::vector<ActivityChange> changes;
        std::vector<Ref<Component>> components;
    };
    thread_local std::vector<std::unique_ptr<Lists>> levels;
    thread_local size_t depth = 0;
    if (depth == levels.size()) levels.push_back(std::make_unique<Lists>());
    Lists& lists = *levels[depth];
    struct Nesting {
        Lists& lists;
        explicit Nesting(Lists& l) : lists(l) { ++depth; }
        ~Nesting() {
            // The references go, the capacity stays.
            lists.changes.clear();
            lists.components.clear();
            --depth;
        }
    } nesting(lists);
    CollectActivityChanges(lists.changes);
    ApplyActivityChanges(lists.changes, lists.components);
}

void GameObject::CollectActivityChanges(std::vector<ActivityChange>& changes) {
    if (destroying) return;
    Transform* parent = transform->GetParent();
    const bool parentActive = parent ? parent->GetGameObject()->activeInHierarchy : (scene && scene->IsLive());
    const bool now = activeSelf && parentActive;
    // Children depend only on this flag and their own, so an unchanged
    // object means an unchanged subtree.
    if (now == activeInHierarchy) return;
    activeInHierarchy = now;
    changes.push_back({Ref<GameObject>(this), now});
    for (Transform* kid : transform->Children()) kid->GetGameObject()->CollectActivityChanges(changes);
}

void GameObject::ApplyActivityChanges(const std::vector<ActivityChange>& changes, std::vector<Ref<Component>>& list) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;
    // Every flag of the subtree is already set, so a component waking here
    // finds the whole subtree active. Callbacks may add or destroy
    // components and objects: everything is re-checked before each call.
    for (const ActivityChange& change : changes) {
        GameObject* go = change.object.Get();
        if (!go || go->destroying || go->activeInHierarchy != change.active) continue;
        list.clear();
        for (auto& c : go->components) list.emplace_back(c.get());
        for (auto& ref : list) {
            Component* c = ref.Get();
            if (!c || c->gameObject != go || go->activeInHierarchy != change.active) continue;
            if (change.active)
                engine->OnAttached(*c);
            else if (c->enabledState)
                engine->Disable(*c);
        }
    }
}

}  // namespace engine
