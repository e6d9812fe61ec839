/*
 * Reuses instances of one template: Take hands out a resting instance or makes one, and GiveBack
 * switches it off and parks it under the pool. Each instance carries a PooledObject marker naming
 * its pool, its template and whether it rests, which lets the static Despawn route it home without
 * being told the pool. Spawn finds the pool through a process-wide list keyed by the template
 * object, and creates one when none matches.
 */
#include "engine/scene/ObjectPool.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/types/FieldReaders.h"
#include "engine/log/Log.h"
#include "engine/scene/PooledObject.h"
#include "engine/tween/TweenManager.h"

namespace engine {

VERDANT_DEFINE(ObjectPool) {
    type.Field("templateObject", &ObjectPool::templateObject);
    type.Field("prewarm", &ObjectPool::prewarm);
}

namespace {

// Every pool alive, for ForTemplate. Entries of destroyed pools read as none
// and are dropped on the next look-up.
std::vector<Ref<ObjectPool>>& Pools() {
    static std::vector<Ref<ObjectPool>> pools;
    return pools;
}

}  // namespace

void ObjectPool::Register(ObjectPool& pool) {
    if (pool.registered) return;
    pool.registered = true;
    Pools().emplace_back(&pool);
}

void ObjectPool::Awake() {
    Register(*this);
    for (int i = 0; i < prewarm && templateObject; ++i) {
        if (GameObject* instance = Make(Vector3(0.0f), IdentityRotation(), GetTransform())) Park(*instance);
    }
}

GameObject* ObjectPool::Make(const Vector3& position, const Quaternion& rotation, Transform* parent) {
    GameObject* source = templateObject.Get();
    if (!source) return nullptr;
    GameObject* instance = Engine::Current().Instantiate(*source, position, rotation, parent);
    auto* marker = instance->GetComponent<PooledObject>();
    // A template that carries a marker itself passes it on to its copies; the fields are
    // overwritten below either way.
    if (!marker) marker = instance->AddComponent<PooledObject>();
    marker->pool = Ref<ObjectPool>(this);
    // Kept beside the pool so that Despawn can find or create another pool once this one is gone.
    marker->source = templateObject;
    marker->inPool = false;
    ++created;
    return instance;
}

void ObjectPool::Park(GameObject& instance) {
    // Switched off before the move, so disable callbacks run while the instance still sits under
    // its old parent.
    instance.SetActive(false);
    instance.GetTransform()->SetParent(GetTransform(), false);
    if (auto* marker = instance.GetComponent<PooledObject>()) marker->inPool = true;
    resting.emplace_back(&instance);
}

GameObject* ObjectPool::Take(const Vector3& position, const Quaternion& rotation, Transform* parent) {
    GameObject* source = templateObject.Get();
    if (!source) {
        Log::Error("ObjectPool \"{}\": its template is gone; nothing to take", GetGameObject()->GetName());
        return nullptr;
    }
    GameObject* instance = nullptr;
    // Takes the newest first and drops entries destroyed while resting: with A and a destroyed B
    // listed, B is popped and skipped, then A is used.
    while (!resting.empty() && !instance) {
        instance = resting.back().Get();
        resting.pop_back();
    }
    if (!instance) {
        instance = Make(position, rotation, parent);
        if (!instance) return nullptr;
    }
    if (auto* marker = instance->GetComponent<PooledObject>()) marker->inPool = false;
    Transform* t = instance->GetTransform();
    t->SetParent(parent, false);
    // The last user may have changed the scale, so it is reset from the template.
    t->SetLocalScale(source->GetTransform()->GetLocalScale());
    t->SetPosition(position);
    t->SetRotation(rotation);
    // A reused instance is switched on last, so its enable callbacks see the new parent, scale and
    // position.
    instance->SetActive(true);
    return instance;
}

void ObjectPool::GiveBack(GameObject* instance) {
    if (!instance || !instance->IsAlive()) return;
    auto* marker = instance->GetComponent<PooledObject>();
    if (!marker) {
        Log::Error("ObjectPool: \"{}\" did not come from a pool; destroying it", instance->GetName());
        Engine::Current().Destroy(instance);
        return;
    }
    if (marker->pool.Get() != this) {
        Despawn(instance);
        return;
    }
    // Parking it twice would list it twice, and two later Takes could hand out the same object.
    if (marker->inPool) return;
    // A resting instance must not be moved by an animation started before.
    if (TweenManager* tweens = TweenManager::CurrentOrNull()) {
        tweens->Kill(instance->GetTransform());
        tweens->Kill(instance);
    }
    Park(*instance);
}

void ObjectPool::Reserve(int count, Transform* parent) {
    // The count is of instances made, not of those resting: with 3 made and 1 resting, Reserve(5)
    // makes 2 more and needs room for 3.
    if (count > created) resting.reserve(resting.size() + static_cast<size_t>(count - created));
    while (created < count && templateObject) {
        GameObject* instance = Make(Vector3(0.0f), IdentityRotation(), parent ? parent : GetTransform());
        if (!instance) return;
        Park(*instance);
    }
}

int ObjectPool::RestingCount() const {
    // Entries destroyed while resting stay listed until Take pops them, so only live ones are
    // counted.
    return static_cast<int>(std::count_if(resting.begin(), resting.end(), [](const Ref<GameObject>& r) { return r; }));
}

ObjectPool& ObjectPool::ForTemplate(GameObject& source) {
    auto& pools = Pools();
    pools.erase(std::remove_if(pools.begin(), pools.end(), [](const Ref<ObjectPool>& p) { return !p; }), pools.end());
    for (auto& p : pools)
        if (p->templateObject.Get() == &source) return *p;
    GameObject* holder = CreateGameObject("Pool " + source.GetName());
    auto* pool = holder->AddComponent<ObjectPool>();
    // Set after AddComponent, so an Awake that ran inside it found no template and prewarmed
    // nothing.
    pool->templateObject = Ref<GameObject>(&source);
    // Covers a holder that has not woken yet; if Awake registered the pool already, this does
    // nothing.
    Register(*pool);
    return *pool;
}

GameObject* ObjectPool::Spawn(GameObject& source, const Vector3& position, const Quaternion& rotation,
                              Transform* parent) {
    return ForTemplate(source).Take(position, rotation, parent);
}

void ObjectPool::Despawn(GameObject* instance) {
    if (!instance || !instance->IsAlive()) return;
    auto* marker = instance->GetComponent<PooledObject>();
    if (!marker) {
        Log::Error("ObjectPool: \"{}\" did not come from a pool; destroying it", instance->GetName());
        Engine::Current().Destroy(instance);
        return;
    }
    if (ObjectPool* pool = marker->pool.Get()) {
        pool->GiveBack(instance);
        return;
    }
    // Its pool went with a scene load: a new pool for the same template
    // takes it in.
    if (GameObject* source = marker->source.Get()) {
        ObjectPool& pool = ForTemplate(*source);
        // Must come before GiveBack, which sends an instance marked for another pool back to
        // Despawn, and the two would call each other without end.
        marker->pool = Ref<ObjectPool>(&pool);
        pool.GiveBack(instance);
        return;
    }
    // With both pool and template gone, nothing could hand it out again.
    Engine::Current().Destroy(instance);
}

}  // namespace engine
