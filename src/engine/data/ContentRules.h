#pragma once

// What a data file may give a field beyond its type: the range of its
// numbers and the size of its arrays, and checks of a whole object that no
// single field says (fields that must agree, a reference that must be set).
// A class declares them in its description,
//   VERDANT_DEFINE(Foo) { type.Field("speed", &Foo::speed); engine::FieldRange(type.Info(), "speed", 0, 100); }
// and the loader applies them, failing with the file, the place and what
// the value may be, as it does for a value of the wrong type.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class FieldReader;
class Object;
class TypeInfo;
struct FieldInfo;

// Every number the field is given (each element of an array or vector) lies
// from `min` to `max`.
void FieldRange(const TypeInfo& type, std::string_view field, double min, double max);
// The field, an array, has from `min` to `max` elements.
void FieldCount(const TypeInfo& type, std::string_view field, std::size_t min, std::size_t max);
// `check` runs on every object of the class (or a subclass) a data file
// made, once every reference of the load is resolved, with the reader at
// the object's place; it fails through the reader.
void CheckObjects(const TypeInfo& type, std::function<void(const Object& object, FieldReader& reader)> check);

// The range and count declared for a field, if any.
std::optional<std::pair<double, double>> RangeOf(const FieldInfo& field);
std::optional<std::pair<std::size_t, std::size_t>> CountOf(const FieldInfo& field);

// Applies the field's range and count to the value a data file gives it.
void CheckFieldRules(const FieldInfo& field, const nlohmann::json& value, FieldReader& reader);
// Runs the checks declared for the object's class and its bases.
void RunObjectChecks(const Object& object, FieldReader& reader);

// Every number in `value` (an array's elements at their place, "[2]") lies
// from `min` to `max`, else the reader fails naming the value and the range.
void CheckRange(const nlohmann::json& value, FieldReader& reader, double min, double max);
// An array has from `min` to `max` elements, else the reader fails.
void CheckCount(const nlohmann::json& value, FieldReader& reader, std::size_t min, std::size_t max);

}  // namespace engine
