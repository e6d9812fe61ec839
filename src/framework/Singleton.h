#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/log/Log.h"

namespace singleton_detail {

// The readable C++ name of a class. The registry name of a base template
// instance cannot come from the argument's own registration: that one is
// still being built when the base registers.
inline std::string ClassName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

// Active by its own flag and every ancestor's. During a scene load objects
// of later roots are not active in the hierarchy yet, but they will be.
inline bool ActiveByOwnFlags(const engine::GameObject& object) {
    for (const engine::Transform* t = object.GetTransform(); t; t = t->GetParent())
        if (!t->GetGameObject()->IsActiveSelf()) return false;
    return true;
}

}  // namespace singleton_detail

// Single-instance base for scene components of class T (T derives from
// Singleton<T>). Instance() reads as null once the instance is destroyed.
//
// Wake-up: every other active T in the live scenes is reported and destroyed
// at once with its object, and this one becomes the instance. So among
// objects loaded together the first to wake survives (the others go before
// they wake), and an instance created later replaces the existing one.
template <class T>
class Singleton : public engine::Component {
    VERDANT_OBJECT_TEMPLATE(Singleton, engine::Component, RegistryName())

    static T* Instance() { return instance.Get(); }

    void Awake() override;
    // The instance is cleared when the application quits.
    void OnApplicationQuit() override { instance.Reset(); }

    // The error line naming the class and the duplicate's object.
    static void WarnAboutDuplicate(const T& duplicate) {
        engine::Log::Error("Found duplicate Singleton in scene hierarchy. Type of: " + T::StaticType().Name() +
                           " and GO name: " + duplicate.GetGameObject()->GetName() + "!");
    }

protected:
    Singleton() = default;
    Singleton(const Singleton& other) = default;

    static void SetInstance(T* value) { instance = engine::Ref<T>(value); }

private:
    static const char* RegistryName() {
        static const std::string name = "Singleton<" + singleton_detail::ClassName(typeid(T)) + ">";
        return name.c_str();
    }

    static inline engine::Ref<T> instance;
};

template <class T>
void Singleton<T>::Describe(engine::TypeBuilder<Singleton<T>>&) {}

template <class T>
void Singleton<T>::Awake() {
    T* self = static_cast<T*>(this);
    std::vector<engine::Ref<T>> found;
    for (T* candidate : engine::FindObjectsOfType<T>(true)) found.emplace_back(candidate);
    for (auto& ref : found) {
        T* other = ref.Get();
        if (!other || other == self || !singleton_detail::ActiveByOwnFlags(*other->GetGameObject())) continue;
        WarnAboutDuplicate(*other);
        // A duplicate on this object or on one of its ancestors goes alone:
        // taking its object would take this one too.
        if (GetTransform()->IsChildOf(*other->GetTransform()))
            engine::DestroyImmediate(other);
        else
            engine::DestroyImmediate(other->GetGameObject());
    }
    instance = engine::Ref<T>(self);
}
