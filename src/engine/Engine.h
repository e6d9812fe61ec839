#pragma once

// The frame loop and the object lifecycle.
//
// Order inside Frame(dt), the contract the game relies on:
//   1. Start of every component queued since the last frame, ascending
//      start-up order (TypeBuilder::StartOrder, default 0), then creation
//      order. Components started here may queue more; they start too.
//   2. Fixed steps: dt (scaled, capped) goes into an accumulator; while it
//      holds a whole step (0.02 s), FixedUpdate of every component, then each
//      module's FixedStep (physics, which delivers contact reports). At most
//      maxFixedStepsPerFrame steps; time beyond that is dropped.
//   3. Update of every component, then each module's Frame (tweens).
//   4. Coroutines and timed waits that are due.
//   5. LateUpdate of every component, then each module's LateFrame.
//   6. Each module's Render.
//   7. End of frame: queued destroys, then a queued scene load, then each
//      module's EndFrame (the settings store commits here).
// Wake-up (Awake, OnEnable) happens when an object becomes active in a live
// scene: at once for created objects, after all objects exist for a loaded
// scene or an instantiated template. Structural changes during a pass are
// safe: removed components are skipped, added ones join the next pass.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Result.h"
#include "engine/scene/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class AssetDatabase;
class SettingsStore;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void FixedStep(float /*fixedDeltaTime*/) {}
    virtual void Frame(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
    virtual void LateFrame() {}
    virtual void Render() {}
    virtual void EndFrame(double /*unscaledTime*/) {}
    // Before the objects of the active scene are destroyed for a load.
    virtual void BeforeSceneUnload() {}
    virtual void FocusChanged(bool /*focused*/) {}
    virtual void Quit() {}
};

struct SceneSource {
    std::string name;
    // Fills an empty storage scene.
    std::function<Result<void>(Scene& scene)> build;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that game code's static calls reach: the most recently
    // constructed one still alive.
    static Engine& Current();
    static Engine* CurrentOrNull();

    Scene& ActiveScene() { return *activeScene; }
    // Objects kept across scene loads.
    Scene& PersistentScene() { return *persistentScene; }
    // Where templates live: never updated, never woken.
    Scene& TemplateScene() { return *templateScene; }

    void SetSceneList(std::vector<SceneSource> list) { sceneList = std::move(list); }
    int SceneCount() const { return static_cast<int>(sceneList.size()); }
    int ActiveSceneIndex() const { return activeSceneIndex; }
    // Replaces the active scene now. Fails with a message (and an empty
    // active scene) when the index or the scene's data is bad.
    Result<void> LoadSceneNow(int index);
    // Replaces the active scene at the end of this frame.
    void LoadScene(int index) { pendingSceneLoad = index; }
    const std::string& LastSceneError() const { return lastSceneError; }

    void Frame(float deltaSeconds);
    TimeState& GetTime() { return time; }
    Scheduler& GetScheduler() { return scheduler; }

    // Modules are not owned and run in registration order.
    void AddModule(EngineModule* module);
    void RemoveModule(EngineModule* module);

    // The stored-settings store game code reads and writes; not owned. The
    // app sets it before the first scene loads (tests set their own); null
    // when none is set.
    SettingsStore* Settings() const { return settings; }
    void SetSettings(SettingsStore* store) { settings = store; }
    // The configuration assets read from the data files; not owned, set by
    // the app with them (tests set their own); null when none is set.
    AssetDatabase* Assets() const { return assetDatabase; }
    void SetAssets(AssetDatabase* database) { assetDatabase = database; }

    void NotifyFocus(bool focused);
    // OnApplicationQuit on every component, each module's Quit, then every
    // object is destroyed. Idempotent.
    void Shutdown();
    void RequestQuit() { quitRequested = true; }
    // Asks the app to stop with this exit status (non-zero: a failure the
    // player should see, e.g. a configuration error at start-up). The first
    // non-zero status asked for is kept.
    void RequestQuit(int exitCode) {
        quitRequested = true;
        if (this->exitCode == 0) this->exitCode = exitCode;
    }
    bool QuitRequested() const { return quitRequested; }
    int ExitCode() const { return exitCode; }

    // Object lifecycle, also reached through the free functions below.
    void Destroy(Object* object);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject* object);
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    // Deep copy into `scene` without waking it (for building templates).
    static GameObject* CloneInto(const GameObject& original, Scene& scene, Transform* parent);

    // Objects of the active and persistent scenes in hierarchy order.
    void ForEachLiveObject(bool includeInactive, const std::function<bool(GameObject&)>& visit) const;

    // Number of components a pass visits; for tests and benchmarks.
    size_t PassSize(FramePass pass) const;

private:
    friend class GameObject;
    friend class Component;
    friend class Scene;

    void OnAttached(Component& component);
    void Wake(Component& component);
    void Enable(Component& component);
    void Disable(Component& component);
    void QueueStart(Component& component);
    void RegisterPasses(Component& component);
    void UnregisterPasses(Component& component);
    void RunStarts();
    void RunPass(FramePass pass);
    void CompactPass(FramePass pass);
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void ProcessDestroyQueue();
    void DestroyAllIn(Scene& scene);

    std::unique_ptr<Scene> activeScene;
    std::unique_ptr<Scene> persistentScene;
    std::unique_ptr<Scene> templateScene;
    std::vector<SceneSource> sceneList;
    int activeSceneIndex = -1;
    int pendingSceneLoad = -1;
    std::string lastSceneError;

    TimeState time;
    double accumulator = 0.0;
    Scheduler scheduler;
    std::vector<EngineModule*> modules;
    SettingsStore* settings = nullptr;
    AssetDatabase* assetDatabase = nullptr;

    std::vector<Component*> passes[kFramePassCount];
    bool passDirty[kFramePassCount] = {};
    bool passWalking[kFramePassCount] = {};
    std::vector<Ref<Component>> startQueue;
    std::vector<Ref<Component>> startBatch;
    uint64_t startSequence = 0;
    std::vector<Ref<Object>> destroyQueue;
    std::vector<Ref<Object>> destroyBatch;

    bool quitRequested = false;
    int exitCode = 0;
    bool shutDown = false;
    Engine* previous = nullptr;
};

// Game-facing calls on the current engine.
void Destroy(Object* object);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject* object);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);

// The first component that is a T, in hierarchy order of the live scenes.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    Engine::Current().ForEachLiveObject(includeInactive, [&](GameObject& go) {
        for (auto& c : go.Components()) {
            if (!includeInactive && !go.IsActiveInHierarchy()) break;
            if (auto* t = dynamic_cast<T*>(c.get())) {
                found = t;
                return false;
            }
        }
        return true;
    });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Engine::Current().ForEachLiveObject(includeInactive, [&](GameObject& go) {
        for (auto& c : go.Components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return true;
    });
    return out;
}

// Same, by run-time class (a class or any subclass).
std::vector<Component*> FindObjectsOfType(const TypeInfo& type, bool includeInactive = false);

}  // namespace engine
