#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/types/TypeRegistry.h"

// By-name member access through the type registry. Every member a class
// registers is reachable, whatever its visibility in C++. Look-ups go from
// the given class up its bases; an instance look-up starts at the object's
// concrete class. A member that does not exist, or arguments that do not
// match a method's or constructor's parameter types exactly, give an empty
// result (std::nullopt / null) rather than a failure.
namespace ReflectionExtensions {

const engine::FieldInfo* GetFieldRecursive(const engine::TypeInfo& type, std::string_view field, bool isStatic);
const engine::PropertyInfo* GetPropertyRecursive(const engine::TypeInfo& type, std::string_view property,
                                                 bool isStatic);

// A static field's value.
std::optional<std::any> FetchField(const engine::TypeInfo& type, std::string_view field);
// An instance field's value.
std::optional<std::any> FetchField(const engine::Object& obj, std::string_view field);
std::optional<std::any> FetchProperty(const engine::TypeInfo& type, std::string_view property);
std::optional<std::any> FetchProperty(const engine::Object& obj, std::string_view property);

// Calls a static / instance method; the result is an empty std::any for a
// method without a result.
std::optional<std::any> CallMethod(const engine::TypeInfo& type, std::string_view method,
                                   const std::vector<std::any>& parameters);
std::optional<std::any> CallMethod(engine::Object& obj, std::string_view method,
                                   const std::vector<std::any>& parameters);

// Through the constructor whose parameter types are the types held by
// `parameters`, in order.
std::shared_ptr<void> CreateInstance(const engine::TypeInfo& type, const std::vector<std::any>& parameters);
// Through the constructor with exactly `parameterTypes`.
std::shared_ptr<void> CreateInstance(const engine::TypeInfo& type, const std::vector<std::type_index>& parameterTypes,
                                     const std::vector<std::any>& parameters);

}  // namespace ReflectionExtensions
