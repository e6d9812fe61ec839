#pragma once

#include "framework/Singleton.h"

// A Singleton whose first instance lives across scene loads: it becomes a
// root object of the persistent scene, and every later instance (a second
// object in a scene, or the copy a reloaded scene brings) destroys itself at
// once when it wakes.
template <class T>
class DontDestroySingleton : public Singleton<T> {
    VERDANT_OBJECT_TEMPLATE(DontDestroySingleton, Singleton<T>, RegistryName())

    void Awake() override {
        T* existing = Singleton<T>::Instance();
        if (existing && existing != static_cast<T*>(this)) {
            engine::DestroyImmediate(this->GetGameObject());
            return;
        }
        Singleton<T>::SetInstance(static_cast<T*>(this));
        this->GetTransform()->SetParent(nullptr, true);
        engine::DontDestroyOnLoad(this->GetGameObject());
    }

protected:
    DontDestroySingleton() = default;
    DontDestroySingleton(const DontDestroySingleton& other) = default;

private:
    static const char* RegistryName() {
        static const std::string name = "DontDestroySingleton<" + singleton_detail::ClassName(typeid(T)) + ">";
        return name.c_str();
    }
};

template <class T>
void DontDestroySingleton<T>::Describe(engine::TypeBuilder<DontDestroySingleton<T>>&) {}
