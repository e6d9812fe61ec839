/*
 * Runs coroutines and delayed callbacks from one list, in step with the engine's clock. Awaiting
 * one of the waits writes its kind and its deadline or frame into the coroutine's promise, and Due
 * later compares those with the current time. Start and Delay append to the list, and Tick resumes
 * or calls what is due. Stopping an entry only marks it finished; the end of Tick removes it, so
 * ids in the list keep resolving until then.
 */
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
    // Due asks for a later frame than this one, so a second tick within the same frame would not
    // resume the routine.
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

Scheduler::Scheduler() {
    entries.Reserve(64);
    order.reserve(64);
}

Scheduler::~Scheduler() {
    entries.ForEach([](Entry& e) {
        if (e.handle) e.handle.destroy();
    });
}

CoroutineId Scheduler::Start(Object* owner, Coroutine routine) {
    Entry e;
    e.handle = routine.Release();
    e.owner = Ref<Object>(owner);
    // Kept apart from the Ref so that Tick can tell an entry started without an owner from one
    // whose owner has been destroyed.
    e.hasOwner = owner != nullptr;
    if (!e.handle) return {};
    // The first run happens before the entry is stored, so anything the routine itself starts here
    // comes earlier in the order than the routine.
    e.handle.resume();
    if (e.handle.done()) {
        e.handle.destroy();
        // Adding and removing a blank entry yields an id that was once valid and is now stale,
        // unlike the null id of an empty routine.
        const CoroutineId done = entries.Add(Entry{});
        entries.Remove(done);
        return done;
    }
    const CoroutineId id = entries.Add(std::move(e));
    order.push_back(id);
    return id;
}

CoroutineId Scheduler::Delay(Object* owner, int milliseconds, std::function<void()> callback) {
    Entry e;
    e.callback = std::move(callback);
    const TimeState& t = Engine::Current().GetTime();
    // Unscaled time 2.0 with 250 milliseconds gives 2.25; the frame stored next keeps even a delay
    // of 0 from running in the current frame.
    e.callbackAt = t.unscaledTime + milliseconds / 1000.0;
    e.callbackAfterFrame = t.frameCount;
    e.owner = Ref<Object>(owner);
    e.hasOwner = owner != nullptr;
    const CoroutineId id = entries.Add(std::move(e));
    order.push_back(id);
    return id;
}

void Scheduler::Stop(CoroutineId id) {
    Entry* e = entries.Find(id);
    if (e && !e->finished) Finish(*e);
}

void Scheduler::StopAll(const Object* owner) {
    for (const CoroutineId id : order) {
        Entry& e = *entries.Find(id);
        if (!e.finished && e.hasOwner && e.owner.Get() == owner) Finish(e);
    }
}

bool Scheduler::IsRunning(CoroutineId id) const {
    const Entry* e = entries.Find(id);
    return e && !e->finished;
}

size_t Scheduler::RunningCount() const {
    size_t n = 0;
    for (const CoroutineId id : order) n += entries.Find(id)->finished ? 0 : 1;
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
    // The small tolerance keeps rounding in the summed times from putting a wait off by one more
    // frame.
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
    // Routines started while this runs wait for the next tick.
    const size_t count = order.size();
    for (size_t i = 0; i < count; ++i) {
        // Looked up again after every call: starting a routine may move the entries.
        Entry* e = entries.Find(order[i]);
        if (e->finished) continue;
        if (e->hasOwner && !e->owner) {
            Finish(*e);
            continue;
        }
        if (!Due(*e)) continue;
        if (e->callback) {
            std::function<void()> callback = std::move(e->callback);
            // Marked before the call, because the callback may add entries and leave e dangling,
            // and so that its own id already reads as not running.
            e->finished = true;
            callback();
            continue;
        }
        auto handle = e->handle;
        handle.resume();
        // Only marked here; the frame is destroyed in the pass below, as is that of a routine
        // stopped during this tick.
        if (handle.done()) entries.Find(order[i])->finished = true;
    }
    ticking = false;
    // Compact without reallocating.
    size_t out = 0;
    // Goes over the full list, not just the first count ids, so routines started during this tick
    // are kept, and survivors stay in start order.
    for (size_t i = 0; i < order.size(); ++i) {
        Entry& e = *entries.Find(order[i]);
        if (e.finished) {
            if (e.handle) e.handle.destroy();
            entries.Remove(order[i]);
            continue;
        }
        order[out++] = order[i];
    }
    order.resize(out);
}

}  // namespace engine
