#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

// Owns a set of GameObjects and the ordered list of their roots. A live
// scene's objects receive callbacks; a storage scene (templates) never does.
class Scene {
public:
    Scene(std::string name, bool live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& GetName() const { return name; }
    bool IsLive() const { return live; }

    // A new active object, a root unless `parent` is given. In a live scene
    // it is woken at once.
    GameObject* CreateGameObject(std::string objectName = "GameObject", Transform* parent = nullptr);

    const std::vector<Transform*>& Roots() const { return roots; }
    size_t ObjectCount() const { return objects.size(); }

    // Depth-first pre-order over the hierarchy, roots in order. Inactive
    // subtrees are skipped unless `includeInactive`. Returning false from
    // `visit` stops the walk.
    void ForEachObject(bool includeInactive, const std::function<bool(GameObject&)>& visit) const;

    // Makes a storage scene live, waking its active objects in scene order.
    void MakeLive();

private:
    friend class Engine;
    friend class Transform;
    friend class GameObject;

    GameObject* Adopt(std::unique_ptr<GameObject> object, Transform* parent);
    void Remove(GameObject& object);
    // Moves `root`'s whole tree (already detached by the caller) into `to`.
    void MoveObjectTree(GameObject& root, Scene& to);

    std::string name;
    bool live;
    // Takes the object out of the list (the last one fills its place); null
    // when it is not in this scene.
    std::unique_ptr<GameObject> TakeOut(GameObject& object);
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Transform*> roots;
};

}  // namespace engine
