#pragma once

#include "engine/core/Assert.h"
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class TypeInfo;
template <class T>
class TypeBuilder;

// Base of everything a scene, an asset file or a record graph can refer to.
// Identity is not copied: a copy is a new object with its own life token.
// Other code holds Ref<T>, never a raw pointer it keeps across frames.
class Object {
public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    using Super = void;
    static const TypeInfo& StaticType();
    static void Describe(TypeBuilder<Object>& type);
    virtual const TypeInfo& GetType() const = 0;

    // Unique for the life of the process; never reused.
    uint64_t InstanceId() const { return instanceId; }
    bool IsAlive() const { return life != nullptr; }

    // The token whose expiry makes every Ref to this object read as none.
    const std::shared_ptr<char>& LifeToken() const { return life; }

protected:
    // Called by owners right before the object is torn down, so that
    // references read as none during the teardown itself.
    void ExpireLife() { life.reset(); }
    friend class Scene;
    friend class GameObject;

private:
    std::shared_ptr<char> life;
    uint64_t instanceId;
};

// A weak, generation-safe reference: Get() is null once the target is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr(target) {
        if (target) life = target->LifeToken();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return (ptr && !life.expired()) ? ptr : nullptr; }
    T* operator->() const {
        T* p = Get();
        VERDANT_ASSERT(p, "dereferenced a reference that reads as none");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

    void Reset() {
        ptr = nullptr;
        life.reset();
    }

private:
    T* ptr = nullptr;
    std::weak_ptr<char> life;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.Get()));
}

}  // namespace engine
