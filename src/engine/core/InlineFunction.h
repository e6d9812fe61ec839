/*
 * Keeps a callable in a fixed, aligned buffer and reaches it through a static table of functions
 * that invoke, move and destroy it. Construction places the callable in the buffer and points ops
 * at the table for its type; later calls, moves and destruction go through ops without knowing
 * that type. A null ops means the buffer holds nothing, so those paths test it before touching the
 * storage.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 64>
class InlineFunction;

// A move-only callable held inside the object itself, never on the heap:
// for callbacks stored and replaced during play (tweens), where
// std::function would allocate for any capture larger than two pointers.
// A callable that does not fit is refused at compile time.
template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}

    template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>) InlineFunction(F&& f) {
        static_assert(sizeof(D) <= Capacity,
                      "the callable does not fit: capture less (a pointer and a Ref fit, three Refs do not)");
        static_assert(alignof(D) <= alignof(std::max_align_t), "the callable needs a stricter alignment");
        static_assert(std::is_nothrow_move_constructible_v<D>, "the callable must move without throwing");
        // A null pointer or empty std::function leaves ops null, so the wrapper tests false
        // instead of holding something that cannot be called.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value) {
            if (!f) return;
        }
        ::new (static_cast<void*>(storage)) D(std::forward<F>(f));
        ops = &OpsFor<D>::table;
    }

    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        // Without this test a self-move would destroy the callable before moving it.
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return ops != nullptr; }

    R operator()(Args... args) {
        if (!ops) throw std::bad_function_call();
        return ops->invoke(storage, std::forward<Args>(args)...);
    }

private:
    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*move)(void* from, void* to) noexcept;
        void (*destroy)(void*) noexcept;
    };
    template <class D>
    struct OpsFor {
        static R Invoke(void* p, Args&&... args) {
            return std::invoke(*static_cast<D*>(p), std::forward<Args>(args)...);
        }
        // Also ends the source object's life, so the caller must mark the source buffer empty and
        // not destroy it again.
        static void Move(void* from, void* to) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        }
        static void Destroy(void* p) noexcept { static_cast<D*>(p)->~D(); }
        static constexpr Ops table{&Invoke, &Move, &Destroy};
    };

    void Reset() {
        if (ops) {
            const Ops* o = ops;
            // Cleared before the destructor runs, so a destructor that reaches back here finds the
            // wrapper empty and cannot destroy the callable twice.
            ops = nullptr;
            o->destroy(storage);
        }
    }
    // This object must already be empty, since its storage is overwritten without a destroy; an
    // empty source leaves it empty.
    void MoveFrom(InlineFunction& other) noexcept {
        if (!other.ops) return;
        other.ops->move(other.storage, storage);
        ops = other.ops;
        other.ops = nullptr;
    }

    alignas(std::max_align_t) unsigned char storage[Capacity];
    const Ops* ops = nullptr;
};

}  // namespace engine
