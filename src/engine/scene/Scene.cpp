#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

Scene::Scene(std::string sceneName, bool isLive) : name(std::move(sceneName)), live(isLive) {}

Scene::~Scene() {
    // Objects are destroyed by the engine with callbacks; whatever is left
    // (storage scenes, a scene torn down without an engine) goes quietly.
    for (auto& o : objects) o->destroying = true;
    objects.clear();
}

GameObject* Scene::CreateGameObject(std::string objectName, Transform* parent) {
    GameObject* go = Adopt(std::make_unique<GameObject>(std::move(objectName)), parent);
    go->RefreshActiveInHierarchy();
    return go;
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> object, Transform* parent) {
    GameObject* go = object.get();
    if (parent && parent->GetGameObject()->GetScene() != this) parent = nullptr;
    go->scene = this;
    go->transform->parent = parent;
    if (parent) {
        parent->children.push_back(go->transform);
        parent->QueueIn(WatchChannel::Layout);
    } else {
        roots.push_back(go->transform);
    }
    object->sceneIndex = objects.size();
    objects.push_back(std::move(object));
    return go;
}

void Scene::Remove(GameObject& object) {
    Transform* t = object.transform;
    auto& siblings = t->parent ? t->parent->children : roots;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
    if (t->parent) {
        // Watches left on the dying subtree no longer count for its ancestors.
        if (t->watchedInSubtree > 0) t->parent->AddWatchedToAncestors(-t->watchedInSubtree);
        t->parent->QueueIn(WatchChannel::Layout);
    }
    t->parent = nullptr;
    TakeOut(object);
}

std::unique_ptr<GameObject> Scene::TakeOut(GameObject& object) {
    // By its index: a level of thousands of objects loses one as fast as a
    // menu does.
    const std::size_t i = object.sceneIndex;
    if (i >= objects.size() || objects[i].get() != &object) return nullptr;
    std::unique_ptr<GameObject> taken = std::move(objects[i]);
    if (i + 1 != objects.size()) {
        objects[i] = std::move(objects.back());
        objects[i]->sceneIndex = i;
    }
    objects.pop_back();
    return taken;
}

void Scene::MoveObjectTree(GameObject& root, Scene& to) {
    std::vector<GameObject*> tree;
    root.ForEachInTree(true, [&](const GameObject& go) {
        tree.push_back(const_cast<GameObject*>(&go));
        return true;
    });
    for (GameObject* go : tree) {
        std::unique_ptr<GameObject> taken = TakeOut(*go);
        if (!taken) continue;
        taken->sceneIndex = to.objects.size();
        to.objects.push_back(std::move(taken));
        go->scene = &to;
    }
}

void Scene::ForEachObject(bool includeInactive, const std::function<bool(GameObject&)>& visit) const {
    bool stop = false;
    std::function<void(Transform*)> walk = [&](Transform* t) {
        GameObject* go = t->GetGameObject();
        if (stop || (!includeInactive && !go->IsActiveInHierarchy())) return;
        if (!visit(*go)) {
            stop = true;
            return;
        }
        for (Transform* child : t->children) walk(child);
    };
    for (Transform* root : roots) walk(root);
}

void Scene::MakeLive() {
    if (live) return;
    live = true;
    // Every object of the scene is active before the first one wakes.
    std::vector<GameObject::ActivityChange> changes;
    for (Transform* t : roots) t->GetGameObject()->CollectActivityChanges(changes);
    std::vector<Ref<Component>> list;
    GameObject::ApplyActivityChanges(changes, list);
}

}  // namespace engine
