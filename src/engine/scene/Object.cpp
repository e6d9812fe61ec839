/*
 * Gives each object a fresh life token and the next id, counting from 1.
 */
#include "engine/scene/Object.h"

#include "engine/types/TypeRegistry.h"

namespace engine {

namespace {
uint64_t nextInstanceId = 1;
}

Object::Object() : life(std::make_shared<char>(0)), instanceId(nextInstanceId++) {}

// Delegating draws a new id: copying object 1 right after its creation gives 2.
Object::Object(const Object&) : Object() {}

Object::~Object() = default;

const TypeInfo& Object::StaticType() {
    static const TypeInfo& info = TypeRegistry::Register<Object>("Object");
    return info;
}

void Object::Describe(TypeBuilder<Object>&) {}

}  // namespace engine
