#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ 13 (the browser build's) has coroutines only as the TS of that name.
#include <experimental/coroutine>
#endif
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/HandleMap.h"
#include "engine/scene/Object.h"

namespace engine {

namespace coro {
#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
#endif
}  // namespace coro

// A resumable per-frame routine: a C++ coroutine that co_awaits one of the
// waits below. It runs on the main thread, started by Scheduler::Start,
// which runs it up to its first wait at once.
class Coroutine {
public:
    enum class WaitKind { None, NextFrame, ScaledSeconds, UnscaledSeconds };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0.0;
        int64_t frame = 0;

        Coroutine get_return_object() { return Coroutine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Coroutine() = default;
    explicit Coroutine(coro::coroutine_handle<promise_type> handle) : handle(handle) {}
    Coroutine(Coroutine&& other) noexcept : handle(other.handle) { other.handle = {}; }
    Coroutine& operator=(Coroutine&& other) noexcept;
    Coroutine(const Coroutine&) = delete;
    ~Coroutine();

    coro::coroutine_handle<promise_type> Release() {
        auto h = handle;
        handle = {};
        return h;
    }

private:
    coro::coroutine_handle<promise_type> handle;
};

// Resumes in the next frame.
struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Coroutine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes once this much scaled time has passed.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Coroutine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes once this much unscaled time has passed (timed async waits).
struct WaitForMilliseconds {
    int milliseconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Coroutine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

struct CoroutineTag {};
// A routine or timed callback of the Scheduler; stale once it has finished
// or been stopped.
using CoroutineId = Handle<CoroutineTag>;

// Runs coroutines and timed callbacks on the main thread. A routine or
// callback whose owner has been destroyed is dropped without running.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    // `owner` may be null (lives until done or stopped). A routine done
    // within its first run gets an id that is already stale; an empty one
    // the null id.
    CoroutineId Start(Object* owner, Coroutine routine);
    void Stop(CoroutineId id);
    void StopAll(const Object* owner);
    bool IsRunning(CoroutineId id) const;

    // Calls `callback` once `milliseconds` of unscaled time have passed, at
    // the scheduler's tick; 0 means the next tick.
    CoroutineId Delay(Object* owner, int milliseconds, std::function<void()> callback);

    // Resumes whatever is due. Called once per frame by the loop.
    void Tick();

    size_t RunningCount() const;

private:
    struct Entry {
        coro::coroutine_handle<Coroutine::promise_type> handle;
        std::function<void()> callback;
        double callbackAt = 0.0;
        int64_t callbackAfterFrame = 0;
        Ref<Object> owner;
        bool hasOwner = false;
        bool finished = false;
    };
    bool Due(const Entry& e) const;
    void Finish(Entry& e);

    HandleMap<CoroutineId, Entry> entries;
    std::vector<CoroutineId> order;  // start order, the order Tick runs them in
    bool ticking = false;
};

}  // namespace engine
