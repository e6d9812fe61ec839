// Sections, in order:
//   set-up        the current engine, modules
//   lifecycle     attach, wake, enable/disable, start queue, frame passes
//   the frame     Frame, focus, shutdown
//   scenes        LoadSceneNow, the live objects, DontDestroyOnLoad
//   destruction   Destroy (deferred), DestroyImmediate, destroying a tree
//   creation      cloning a tree into a scene, Instantiate
//   free functions

#include "engine/Engine.h"
#include "engine/scene/TemplateCopies.h"

#include <algorithm>
#include "engine/core/Assert.h"
#include <unordered_map>

namespace engine {

namespace {
// Set by the constructor and put back by the destructor, so engines may nest, provided the inner
// one is destroyed first.
Engine* currentEngine = nullptr;

FramePass PassOf(int i) { return static_cast<FramePass>(i); }

uint32_t BitOf(FramePass pass) {
    switch (pass) {
        case FramePass::Update:
            return kCallbackUpdate;
        case FramePass::LateUpdate:
            return kCallbackLateUpdate;
        case FramePass::FixedUpdate:
            return kCallbackFixedUpdate;
    }
    // No bit matches a pass outside the enumeration, so nothing would register for it.
    return 0;
}
}  // namespace

Engine::Engine()
    : activeScene(std::make_unique<Scene>("", true)),
      persistentScene(std::make_unique<Scene>("DontDestroyOnLoad", true)),
      templateScene(std::make_unique<Scene>("Templates", false)),
      previous(currentEngine) {
    currentEngine = this;
    for (auto& p : passes) p.reserve(1024);
    startQueue.reserve(256);
    startBatch.reserve(256);
    destroyQueue.reserve(64);
    destroyBatch.reserve(64);
}

Engine::~Engine() {
    // Runs while this engine is still the current one, because the callbacks it triggers may call
    // Engine::Current. The templates go only after the live scenes are empty.
    Shutdown();
    templateScene.reset();
    currentEngine = previous;
}

Engine& Engine::Current() {
    VERDANT_ASSERT(currentEngine, "no engine is running");
    return *currentEngine;
}

Engine* Engine::CurrentOrNull() { return currentEngine; }

void Engine::AddModule(EngineModule* module) {
    // Adding a module twice has no effect. The order of adding is the order in which modules are
    // called in every phase of the frame.
    if (std::find(modules.begin(), modules.end(), module) == modules.end()) modules.push_back(module);
}

void Engine::RemoveModule(EngineModule* module) {
    modules.erase(std::remove(modules.begin(), modules.end(), module), modules.end());
}

// ---- lifecycle ----

void Engine::OnAttached(Component& c) {
    // The first attachment wakes the component; a later one only enables it again if it is meant
    // to be enabled and currently is not.
    if (!c.awoken)
        Wake(c);
    else if (c.enabled && !c.enabledState)
        Enable(c);
}

void Engine::Wake(Component& c) {
    // Set before Awake runs, so that an attachment made from inside Awake does not wake the
    // component a second time.
    c.awoken = true;
    Ref<Component> alive(&c);
    c.Awake();
    // Awake may have destroyed the component, switched it off or already caused it to be enabled;
    // each case is checked before going on.
    if (alive && c.IsActiveAndEnabled() && !c.enabledState) Enable(c);
}

void Engine::Enable(Component& c) {
    c.enabledState = true;
    Ref<Component> alive(&c);
    c.OnEnable();
    // OnEnable may destroy or disable the component, and then it must be neither queued nor
    // registered.
    if (!alive || !c.enabledState) return;
    // A component that has not started is registered for no pass yet; RunStarts does that after
    // Start, so Update never comes before Start.
    if (!c.started)
        QueueStart(c);
    else
        RegisterPasses(c);
}

void Engine::Disable(Component& c) {
    // Cleared first, so that OnDisable sees the component as disabled. A waiting start stays in
    // the queue and RunStarts passes over it if the component is still disabled by then.
    c.enabledState = false;
    UnregisterPasses(c);
    c.OnDisable();
}

void Engine::QueueStart(Component& c) {
    const uint32_t bits = c.GetType().EngineCallbacks();
    if (!(bits & (kCallbackStart | kCallbackUpdate | kCallbackLateUpdate | kCallbackFixedUpdate))) {
        // Nothing to start and nothing to visit: never queue it.
        c.started = true;
        return;
    }
    // Disabled and enabled again before its start, a component keeps its entry and its original
    // place in the order.
    if (c.startQueued) return;
    c.startQueued = true;
    c.startSequence = startSequence++;
    startQueue.emplace_back(&c);
}

void Engine::RegisterPasses(Component& c) {
    const uint32_t bits = c.GetType().EngineCallbacks();
    for (int i = 0; i < kFramePassCount; ++i) {
        // A passIndex of 0 or more means the component is already in that list, so registering
        // twice is harmless.
        if (!(bits & BitOf(PassOf(i))) || c.passIndex[i] >= 0) continue;
        c.passIndex[i] = static_cast<int32_t>(passes[i].size());
        passes[i].push_back(&c);
    }
}

void Engine::UnregisterPasses(Component& c) {
    for (int i = 0; i < kFramePassCount; ++i) {
        if (c.passIndex[i] < 0) continue;
        // The slot is emptied, not erased: RunPass may be walking this list, and erasing would
        // shift the components behind it and make their stored indices wrong.
        passes[i][static_cast<size_t>(c.passIndex[i])] = nullptr;
        c.passIndex[i] = -1;
        passDirty[i] = true;
    }
}

void Engine::CompactPass(FramePass pass) {
    const int i = static_cast<int>(pass);
    // Never compacts under a walk; RunPass calls this again when its walk is over.
    if (!passDirty[i] || passWalking[i]) return;
    auto& list = passes[i];
    size_t out = 0;
    for (Component* c : list) {
        if (!c) continue;
        // Moves the remaining components forward in their old order and renews each stored index,
        // which UnregisterPasses relies on. For example [A, null, B] becomes [A, B], and B's index
        // goes from 2 to 1.
        c->passIndex[i] = static_cast<int32_t>(out);
        list[out++] = c;
    }
    list.resize(out);
    passDirty[i] = false;
}

void Engine::RunStarts() {
    // A Start that creates or enables further components fills the queue again, and the loop goes
    // on until it is empty, so those start in the same frame. A chain in which every Start queues
    // another would not end.
    while (!startQueue.empty()) {
        startBatch.swap(startQueue);
        std::stable_sort(startBatch.begin(), startBatch.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
            const Component* ca = a.Get();
            const Component* cb = b.Get();
            // References that no longer resolve sort to the end, which keeps the comparison
            // consistent. The rest go by the type's start order and then by the order of queueing.
            if (!ca || !cb) return ca != nullptr && cb == nullptr;
            const int oa = ca->GetType().StartOrder();
            const int ob = cb->GetType().StartOrder();
            if (oa != ob) return oa < ob;
            return ca->startSequence < cb->startSequence;
        });
        for (auto& ref : startBatch) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared before the enabled check, so a component skipped here can be queued again
            // when it is next enabled.
            c->startQueued = false;
            if (c->started || !c->enabledState) continue;
            // Set before the call: if Start disables and enables its own component, Enable
            // registers the passes and does not queue another start.
            c->started = true;
            c->Start();
            if (ref && c->enabledState) RegisterPasses(*c);
        }
        startBatch.clear();
    }
}

void Engine::RunPass(FramePass pass) {
    const int i = static_cast<int>(pass);
    auto& list = passes[i];
    passWalking[i] = true;
    // The length is taken once, so a component registered during the walk is first visited the
    // next time this pass runs. Access is by index because such an addition may reallocate the
    // list.
    const size_t count = list.size();
    for (size_t k = 0; k < count; ++k) {
        Component* c = list[k];
        if (!c) continue;
        switch (pass) {
            case FramePass::Update:
                c->Update();
                break;
            case FramePass::LateUpdate:
                c->LateUpdate();
                break;
            case FramePass::FixedUpdate:
                c->FixedUpdate();
                break;
        }
    }
    passWalking[i] = false;
    CompactPass(pass);
}

size_t Engine::PassSize(FramePass pass) const {
    size_t n = 0;
    for (Component* c : passes[static_cast<int>(pass)]) n += c ? 1 : 0;
    return n;
}

// ---- the frame ----

void Engine::Frame(float deltaSeconds) {
    if (deltaSeconds < 0.0f) deltaSeconds = 0.0f;
    time.frameCount++;
    time.unscaledDeltaTime = deltaSeconds;
    // The cap applies before the scale, and only to the scaled clock. With a maximum of 0.1 and a
    // scale of 0.5, a frame of 0.3 s gives deltaTime 0.05, while unscaledDeltaTime stays 0.3.
    time.deltaTime = std::min(deltaSeconds, time.maximumDeltaTime) * time.timeScale;
    time.unscaledTime += deltaSeconds;
    time.time += time.deltaTime;

    RunStarts();

    accumulator += time.deltaTime;
    int steps = 0;
    const double step = time.fixedDeltaTime;
    // Whole fixed steps are taken out of the accumulated time and the rest waits for the next
    // frame: 0.05 s with a step of 0.02 runs two steps and keeps 0.01. The small tolerance stops
    // rounding from putting off a step that is due.
    while (accumulator + 1e-7 >= step && steps < time.maxFixedStepsPerFrame) {
        time.inFixedStep = true;
        RunPass(FramePass::FixedUpdate);
        // Modules step after all FixedUpdate calls, so they work with what the components set in
        // this same step.
        for (EngineModule* m : modules) m->FixedStep(time.fixedDeltaTime);
        time.fixedTime += step;
        time.inFixedStep = false;
        accumulator -= step;
        ++steps;
    }
    // When the step limit is reached, the backlog is cut to one step. Otherwise a slow frame would
    // leave more work for the next, which would fall further behind.
    if (steps == time.maxFixedStepsPerFrame && accumulator > step) accumulator = step;
    // The tolerance above can take slightly more than was there.
    if (accumulator < 0.0) accumulator = 0.0;

    RunPass(FramePass::Update);
    for (EngineModule* m : modules) m->Frame(time.deltaTime, time.unscaledDeltaTime);
    scheduler.Tick();
    RunPass(FramePass::LateUpdate);
    for (EngineModule* m : modules) m->LateFrame();
    for (EngineModule* m : modules) m->Render();

    // Deferred destruction waits until after Render, so an object passed to Destroy during Update
    // still gets its LateUpdate and is present for this frame's rendering.
    ProcessDestroyQueue();
    if (pendingSceneLoad >= 0) {
        const int index = pendingSceneLoad;
        // Cleared before loading, so that a load requested while this one runs is kept for the
        // next frame.
        pendingSceneLoad = -1;
        if (!LoadSceneNow(index)) RequestQuit();
    }
    for (EngineModule* m : modules) m->EndFrame(time.unscaledTime);
}

void Engine::NotifyFocus(bool focused) {
    ForEachLiveObject(false, [&](GameObject& go) {
        for (auto& c : go.Components()) c->OnApplicationFocus(focused);
        return true;
    });
    for (EngineModule* m : modules) m->FocusChanged(focused);
}

void Engine::Shutdown() {
    if (shutDown) return;
    // Set before any callback, so a nested call, or the destructor after an explicit Shutdown,
    // returns at once.
    shutDown = true;
    // Collected as references first, because a quit callback may destroy components that are still
    // to be told.
    std::vector<Ref<Component>> all;
    ForEachLiveObject(true, [&](GameObject& go) {
        for (auto& c : go.Components()) all.emplace_back(c.get());
        return true;
    });
    for (auto& ref : all)
        if (Component* c = ref.Get()) c->OnApplicationQuit();
    // Modules quit while the scene objects still exist; those are destroyed afterwards.
    for (EngineModule* m : modules) m->Quit();
    DestroyAllIn(*activeScene);
    DestroyAllIn(*persistentScene);
}

// ---- scenes ----

Result<void> Engine::LoadSceneNow(int index) {
    for (EngineModule* m : modules) m->BeforeSceneUnload();
    // The old scene is emptied before the index is checked, so after any failure the active scene
    // has no content. Objects in the persistent scene are left alone.
    DestroyAllIn(*activeScene);
    if (index < 0 || index >= SceneCount()) {
        lastSceneError = "no scene with index " + std::to_string(index) + " (the scene list has " +
                         std::to_string(SceneCount()) + ")";
        return Result<void>::Fail(lastSceneError);
    }
    auto fresh = std::make_unique<Scene>(sceneList[static_cast<size_t>(index)].name, false);
    activeScene = std::move(fresh);
    activeSceneIndex = index;
    // The scene goes live only after its build has succeeded. A failed build is emptied and
    // replaced by a blank scene, so activeScene never becomes null.
    if (Result<void> built = sceneList[static_cast<size_t>(index)].build(*activeScene); !built) {
        DestroyAllIn(*activeScene);
        activeScene = std::make_unique<Scene>("", true);
        lastSceneError = built.Message();
        return built;
    }
    lastSceneError.clear();
    activeScene->MakeLive();
    return Result<void>::Ok();
}

void Engine::DestroyAllIn(Scene& scene) {
    // A copy of the root list, since destroying a root changes the original; a root that an
    // earlier callback destroyed is skipped.
    std::vector<Ref<Transform>> roots(scene.Roots().begin(), scene.Roots().end());
    for (auto& r : roots)
        if (Transform* t = r.Get()) DestroyObjectNow(*t->GetGameObject());
}

void Engine::ForEachLiveObject(bool includeInactive, const std::function<bool(GameObject&)>& visit) const {
    bool stopped = false;
    auto wrap = [&](GameObject& go) {
        // A visitor returning false ends the whole walk; the flag carries that over to the second
        // scene, which would otherwise still be visited.
        if (!visit(go)) {
            stopped = true;
            return false;
        }
        return true;
    };
    activeScene->ForEachObject(includeInactive, wrap);
    if (!stopped) persistentScene->ForEachObject(includeInactive, wrap);
}

std::vector<Component*> FindObjectsOfType(const TypeInfo& type, bool includeInactive) {
    std::vector<Component*> out;
    // The results are plain pointers, the active scene's before the persistent scene's. They do
    // not follow destruction, so do not keep them across frames.
    Engine::Current().ForEachLiveObject(includeInactive, [&](GameObject& go) {
        for (auto& c : go.Components())
            if (c->GetType().IsSubclassOf(type)) out.push_back(c.get());
        return true;
    });
    return out;
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->GetScene() == persistentScene.get()) return;
    Transform* t = object->GetTransform();
    // Detached first, so that the object is a root of its scene and can be moved from one root
    // list to the other below.
    if (t->GetParent()) t->SetParent(nullptr, true);
    Scene* from = object->GetScene();
    auto& roots = from->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), t), roots.end());
    from->MoveObjectTree(*object, *persistentScene);
    persistentScene->roots.push_back(t);
}

// ---- destruction ----

void Engine::Destroy(Object* object) {
    if (!object) return;
    // Held as a reference, so queueing the same object twice, or destroying it by other means
    // first, leaves an entry that is skipped.
    destroyQueue.emplace_back(object);
}

void Engine::ProcessDestroyQueue() {
    // Callbacks may queue more objects while a batch is being destroyed; these are handled in the
    // same call, not a frame later.
    while (!destroyQueue.empty()) {
        destroyBatch.swap(destroyQueue);
        for (auto& ref : destroyBatch)
            if (Object* o = ref.Get()) DestroyImmediate(o);
        destroyBatch.clear();
    }
}

void Engine::DestroyImmediate(Object* object) {
    if (!object) return;
    // A Transform stands for its whole object: destroying it destroys the GameObject with its
    // children.
    if (auto* go = dynamic_cast<GameObject*>(object))
        DestroyObjectNow(*go);
    else if (auto* t = dynamic_cast<Transform*>(object))
        DestroyObjectNow(*t->GetGameObject());
    else if (auto* c = dynamic_cast<Component*>(object))
        DestroyComponentNow(*c);
}

void Engine::DestroyComponentNow(Component& c) {
    GameObject* go = c.gameObject;
    if (!go || !c.IsAlive()) return;
    Ref<Component> alive(&c);
    if (c.enabledState) Disable(c);
    // OnDestroy is only owed to a component that was woken. The reference is tested before and
    // after, since either callback may destroy this very component.
    if (alive && c.awoken) c.OnDestroy();
    if (!alive) return;
    UnregisterPasses(c);
    scheduler.StopAll(&c);
    c.ExpireLife();
    auto& list = go->components;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        // Taken out of the list before it is freed, so the component's destructor runs when the
        // list no longer contains it.
        std::unique_ptr<Component> doomed = std::move(*it);
        list.erase(it);
        go->GetTransform()->NoteStructureChange();
    }
}

void Engine::DestroyObjectNow(GameObject& go) {
    // A callback that destroys the object again, directly or through its parent, ends here.
    if (go.destroying || !go.IsAlive()) return;
    go.destroying = true;
    // Children first, so that no callback of a dying child sees a freed parent.
    std::vector<Ref<Transform>> kids(go.transform->Children().begin(), go.transform->Children().end());
    for (auto& k : kids)
        if (Transform* t = k.Get()) DestroyObjectNow(*t->GetGameObject());
    // All components are disabled before the first OnDestroy, so no OnDestroy meets a sibling that
    // is still enabled. The walk goes backwards and checks the index again because a callback may
    // remove components.
    for (size_t i = go.components.size(); i-- > 0;) {
        if (i >= go.components.size()) continue;
        Component* c = go.components[i].get();
        if (c->enabledState) Disable(*c);
    }
    for (size_t i = go.components.size(); i-- > 0;) {
        if (i >= go.components.size()) continue;
        Component* c = go.components[i].get();
        if (c->awoken) c->OnDestroy();
    }
    for (auto& c : go.components) {
        // Passes and scheduled work are released only after the last callback, which also covers
        // anything those callbacks registered.
        UnregisterPasses(*c);
        scheduler.StopAll(c.get());
        c->ExpireLife();
    }
    scheduler.StopAll(&go);
    go.ExpireLife();
    Scene* scene = go.scene;
    if (scene) scene->Remove(go);  // frees the object
}

// ---- creation ----

GameObject* Engine::CloneInto(const GameObject& original, Scene& scene, Transform* parent) {
    // Maps each original object, transform and component to its copy; the last step uses it to
    // redirect references.
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<const Component*, Component*>> pairs;

    std::function<GameObject*(const GameObject&, Transform*)> copyTree = [&](const GameObject& src, Transform* under) {
        auto made = std::make_unique<GameObject>(src.name);
        GameObject* dst = made.get();
        dst->tag = src.tag;
        dst->layer = src.layer;
        dst->activeSelf = src.activeSelf;
        dst->transform->localPosition = src.transform->localPosition;
        dst->transform->localRotation = src.transform->localRotation;
        dst->transform->localScale = src.transform->localScale;
        scene.Adopt(std::move(made), under);
        map[&src] = dst;
        map[src.transform] = dst->transform;
        const TemplateCopies* copies = nullptr;
        dst->components.reserve(src.components.size());
        for (auto& c : src.components) {
            // The new GameObject already has a transform, whose local values were copied above.
            if (c.get() == src.transform) continue;
            const TypeInfo& type = c->GetType();
            // Not copied as a component: its entries are turned into real children below.
            if (&type == &TemplateCopies::StaticType()) {
                copies = static_cast<const TemplateCopies*>(c.get());
                continue;
            }
            std::unique_ptr<Object> copy;
            // The type's own clone function is preferred. Without one, a fresh instance receives
            // each field that can be both read and written, and a type with neither function is
            // left out of the copy.
            if (type.clone)
                copy = type.clone(*c);
            else if (type.create) {
                copy = type.create();
                for (const FieldInfo* f : type.AllFields())
                    if (f->get && f->set) f->set(type.Self(copy.get()), f->get(type.Self(c.get())));
            }
            if (!copy) continue;
            auto* component = static_cast<Component*>(copy.release());
            component->gameObject = dst;
            dst->components.emplace_back(component);
            map[c.get()] = component;
            pairs.emplace_back(c.get(), component);
        }
        const std::vector<Transform*>& kids = src.transform->children;
        if (!copies) {
            for (Transform* child : kids) copyTree(*child->GetGameObject(), dst->transform);
            return dst;
        }
        // Each copy is a clone of its own (so references inside it point
        // into it), placed among the other children by its slot.
        const auto makeCopy = [&](const TemplateCopies::Copy& copy) {
            const GameObject* source = copies->Sources()[copy.source].Get();
            // A source that no longer resolves adds no child, but its slot is still used up.
            if (!source) return;
            GameObject* whole = CloneInto(*source, scene, dst->transform);
            using Copy = TemplateCopies::Copy;
            // Only the values flagged as written replace those of the source.
            if (copy.written & Copy::kName) whole->name = copy.name;
            if (copy.written & Copy::kPosition) whole->transform->localPosition = copy.position;
            if (copy.written & Copy::kRotation) whole->transform->localRotation = copy.rotation;
            if (copy.written & Copy::kScale) whole->transform->localScale = copy.scale;
        };
        const std::vector<TemplateCopies::Copy>& list = copies->Copies();
        dst->transform->children.reserve(kids.size() + list.size());
        size_t kid = 0, next = 0;
        // Merges two lists by final position and needs the copies sorted by slot. With children A
        // and B and copies at slots 1 and 3, the result is A, copy, B, copy. Once the children run
        // out, the remaining copies follow in order whatever their slots.
        for (uint32_t slot = 0; kid < kids.size() || next < list.size(); ++slot) {
            if (next < list.size() && (list[next].slot == slot || kid == kids.size()))
                makeCopy(list[next++]);
            else
                copyTree(*kids[kid++]->GetGameObject(), dst->transform);
        }
        return dst;
    };
    GameObject* root = copyTree(original, parent);

    const auto remap = [&](Object* target) -> Object* {
        auto it = map.find(target);
        // A target outside the cloned tree is not in the map, so the copy goes on referring to the
        // same object as the original.
        return it == map.end() ? target : it->second;
    };
    // Waits until the whole tree exists, since a component may refer to an object that is copied
    // later than itself.
    for (auto& [src, dst] : pairs) {
        const TypeInfo& type = dst->GetType();
        for (const FieldInfo* f : type.AllFields())
            if (f->remapRefs) f->remapRefs(type.Self(dst), remap);
    }
    return root;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
    // A clone belongs to its parent's scene, which may be the persistent one; without a parent it
    // goes into the active scene.
    Scene& scene = parent ? *parent->GetGameObject()->GetScene() : *activeScene;
    GameObject* root = CloneInto(original, scene, parent);
    root->RefreshActiveInHierarchy();
    return root;
}

GameObject* Engine::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    Scene& scene = parent ? *parent->GetGameObject()->GetScene() : *activeScene;
    GameObject* root = CloneInto(original, scene, parent);
    // Placed before the active state is refreshed, so anything that refresh sets off finds the
    // object in its final position.
    root->transform->SetPosition(position);
    root->transform->SetRotation(rotation);
    root->RefreshActiveInHierarchy();
    return root;
}

// ---- free functions ----

void Destroy(Object* object) { Engine::Current().Destroy(object); }
void DestroyImmediate(Object* object) { Engine::Current().DestroyImmediate(object); }
void DontDestroyOnLoad(GameObject* object) { Engine::Current().DontDestroyOnLoad(object); }
GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return Engine::Current().Instantiate(original, parent);
}
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return Engine::Current().Instantiate(original, position, rotation, parent);
}
GameObject* CreateGameObject(std::string name, Transform* parent) {
    // As with Instantiate, the parent decides the scene.
    Scene& scene = parent ? *parent->GetGameObject()->GetScene() : Engine::Current().ActiveScene();
    return scene.CreateGameObject(std::move(name), parent);
}

}  // namespace engine
