#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "framework/IDataDrawer.h"

// Makes one live record visible as a scene object for the debug inspector.
// It holds a reference, never a copy, and nothing is written back through it.
template <class T>
class DataDrawer : public engine::Component, public IDataDrawer {
    VERDANT_OBJECT_TEMPLATE(DataDrawer, engine::Component, RegistryName())

    void SetData(T* value) { data = engine::Ref<T>(value); }
    engine::Object* DrawnData() const override { return data.Get(); }

    engine::Ref<T> data;

protected:
    DataDrawer() = default;
    DataDrawer(const DataDrawer& other) = default;

private:
    static const char* RegistryName() {
        static const std::string name = "DataDrawer<" + T::StaticType().Name() + ">";
        return name.c_str();
    }
};

template <class T>
void DataDrawer<T>::Describe(engine::TypeBuilder<DataDrawer<T>>& type) {
    type.Field("data", &DataDrawer::data);
}
