#include "engine/core/Coroutine.h"

#include <cstdio>
#include <exception>

#include "engine/Engine.h"

namespace engine {

void Coroutine::promise_type::unhandled_exception() {
    // Game code does not throw across its calls; one that does is a bug.
    std::fputs("a coroutine ended with an exception\n", stderr);
    std::terminate();
}

Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = {};
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (handle) handle.destroy();
}

void WaitForNextFrame::await_suspend(coro::coroutine_handle<Coroutine::promise_type> h) const noexcept {
    h.promise().wait = Coroutine::WaitKind::NextFrame;
    h.promise().frame = Engine::Current().GetTime().frameCount;
}

void WaitForSeconds::await_suspend(coro::coroutine_handle<Coroutine::promise_type> h) const noexcept {
    h.promise().wait = Coroutine::WaitKind::ScaledSeconds;
    h.promise().until = Engine::Current().GetTime().time + seconds;
}

void WaitForMilliseconds::await_suspend(coro::coroutine_handle<Coroutine::promise_type> h) const noexcept {
    h.promise().wait = Coroutine::WaitKind::UnscaledSeconds;
    h.promise().until = Engine::Current().GetTime().unscaledTime + milliseconds / 1000.0;
}

Scheduler::Scheduler() { entries.reserve(64); }

Scheduler::~Scheduler() {
    for (auto& e : entries)
        if (e.handle) e.handle.destroy();
}

CoroutineId Scheduler::Start(Object* owner, Coroutine routine) {
    Entry e;
    e.id = nextId++;
    e.handle = routine.Release();
    e.owner = Ref<Object>(owner);
    e.hasOwner = owner != nullptr;
    if (!e.handle) return 0;
    e.handle.resume();
    if (e.handle.done()) {
        e.handle.destroy();
        return e.id;
    }
    const CoroutineId id = e.id;
    entries.push_back(std::move(e));
    return id;
}

CoroutineId Scheduler::Delay(Object* owner, int milliseconds, std::function<void()> callback) {
    Entry e;
    e.id = nextId++;
    e.callback = std::move(callback);
    const TimeState& t = Engine::Current().GetTime();
    e.callbackAt = t.unscaledTime + milliseconds / 1000.0;
    e.callbackAfterFrame = t.frameCount;
    e.owner = Ref<Object>(owner);
    e.hasOwner = owner != nullptr;
    const CoroutineId id = e.id;
    entries.push_back(std::move(e));
    return id;
}

void Scheduler::Stop(CoroutineId id) {
    for (auto& e : entries)
        if (e.id == id && !e.finished) Finish(e);
}

void Scheduler::StopAll(const Object* owner) {
    for (auto& e : entries)
        if (!e.finished && e.hasOwner && e.owner.Get() == owner) Finish(e);
}

bool Scheduler::IsRunning(CoroutineId id) const {
    for (auto& e : entries)
        if (e.id == id && !e.finished) return true;
    return false;
}

size_t Scheduler::RunningCount() const {
    size_t n = 0;
    for (auto& e : entries) n += e.finished ? 0 : 1;
    return n;
}

void Scheduler::Finish(Entry& e) {
    e.finished = true;
    if (e.handle) {
        // Destroying a suspended frame while it runs would be fatal; a
        // routine that stops itself is finished when it next suspends.
        if (!ticking || e.handle.done()) {
            e.handle.destroy();
            e.handle = {};
        }
    }
    e.callback = nullptr;
}

bool Scheduler::Due(const Entry& e) const {
    const TimeState& t = Engine::Current().GetTime();
    if (e.callback) return t.frameCount > e.callbackAfterFrame && t.unscaledTime + 1e-6 >= e.callbackAt;
    const auto& p = e.handle.promise();
    switch (p.wait) {
        case Coroutine::WaitKind::NextFrame:
            return t.frameCount > p.frame;
        case Coroutine::WaitKind::ScaledSeconds:
            return t.time + 1e-6 >= p.until;
        case Coroutine::WaitKind::UnscaledSeconds:
            return t.unscaledTime + 1e-6 >= p.until;
        case Coroutine::WaitKind::None:
            return true;
    }
    return true;
}

void Scheduler::Tick() {
    ticking = true;
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry* e = &entries[i];
        if (e->finished) continue;
        if (e->hasOwner && !e->owner) {
            Finish(*e);
            continue;
        }
        if (!Due(*e)) continue;
        if (e->callback) {
            std::function<void()> callback = std::move(e->callback);
            e->finished = true;
            callback();
            continue;
        }
        auto handle = e->handle;
        handle.resume();
        e = &entries[i];  // resuming may have started routines
        if (handle.done()) {
            e->finished = true;
        }
    }
    ticking = false;
    // Compact without reallocating.
    size_t out = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        if (e.finished) {
            if (e.handle) e.handle.destroy();
            continue;
        }
        if (out != i) entries[out] = std::move(e);
        ++out;
    }
    entries.resize(out);
}

}  // namespace engine
