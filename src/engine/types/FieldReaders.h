/*
 * Converts JSON values to typed C++ values and back, with the reader picked at compile time from
 * the value's type. A Load checks the JSON kind first and then converts, sending numbers through
 * NumberAs for a range check; containers hand each element to the traits of the element type.
 * Indices and keys are pushed on the reader's path, so that an error can tell where it happened.
 * References may be written after Load has returned, through an address taken during it, so their
 * destination must stay in place until then. Records and owned objects go back through the field
 * loaders of their own type description.
 */
#pragma once

// The JSON field readers: FieldTraits<V> tells how a field value of type V
// reads from a data file and is written back. A source file whose type
// descriptions declare fields (VERDANT_DEFINE(Foo) { type.Field(...); })
// includes this header; class headers do not, so the JSON library is parsed
// only where data is read.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/ColorText.h"
#include "engine/core/Math.h"
#include "engine/types/TypeRegistry.h"

namespace engine {

// The fallback for a type with no specialization below. Such a field still registers, but
// TypeBuilder::Field gives it no loader or saver. The default for `Enable` is on the declaration
// in TypeBuilder.h and may not be repeated here.
template <class V, class Enable>
struct FieldTraits {
    static constexpr bool kSupported = false;
};

template <class V>
concept LoadableField = FieldTraits<V>::kSupported;

namespace detail {

std::string JsonKind(const nlohmann::json& value);
// Callers convert the value right after their kind check, with no else branch, and so depend on
// this not returning.
[[noreturn]] void WrongType(FieldReader& reader, const char* expected, const nlohmann::json& value);
// A reference: null clears it at once (assign gets null); an id is resolved
// once every object of the file exists, assign getting an object already
// checked to be an instance of `target`.
void LoadReference(const nlohmann::json& j, FieldReader& reader, const TypeInfo& target,
                   std::function<void(Object*)> assign);
// "#<instance id>", or null.
nlohmann::json SaveReference(const Object* target);

// Chosen by size alone: a 4-byte type gets the float limit, any other the double limit.
template <class N>
const char* FloatMaxText() {
    return sizeof(N) == sizeof(float) ? "3.4028235e+38" : "1.7976931348623157e+308";
}

// A JSON number as N: one that N cannot hold is refused, never wrapped
// or cast out of range.
template <class N>
N NumberAs(const nlohmann::json& j, FieldReader& reader) {
    // The value is compared as a double, before narrowing, since casting 1e39 to a 32-bit float
    // would be out of range. An integer in the file is accepted too and becomes a float.
    if constexpr (std::is_floating_point_v<N>) {
        const double value = j.get<double>();
        if (std::abs(value) > static_cast<double>(std::numeric_limits<N>::max()))
            reader.Fail("the number " + j.dump() + " is out of range of a " + std::to_string(sizeof(N) * 8) +
                        "-bit float (at most " + FloatMaxText<N>() + " either way)");
        return static_cast<N>(value);
    } else {
        constexpr auto kMin = std::numeric_limits<N>::min();
        constexpr auto kMax = std::numeric_limits<N>::max();
        bool fits = false;
        // Unsigned has to be tested first: is_number_integer() is also true for unsigned numbers,
        // and reading one above the int64_t maximum as signed would change its value.
        if (j.is_number_unsigned()) {
            fits = j.get<uint64_t>() <= static_cast<uint64_t>(kMax);
        } else if (j.is_number_integer()) {
            // The `v < 0` test keeps a negative number away from the unsigned comparison, where it
            // would turn huge. For int8_t, -1 passes both tests and 200 fails the second; for
            // uint8_t, -1 already fails against a minimum of 0.
            const int64_t v = j.get<int64_t>();
            fits =
                v >= static_cast<int64_t>(kMin) && (v < 0 || static_cast<uint64_t>(v) <= static_cast<uint64_t>(kMax));
        } else {
            // Reached for a number with a fraction or exponent, such as an element of an integer
            // vector. The upper bound is exclusive at max + 1 because the cast drops the fraction:
            // for uint8_t, 255.9 fits and becomes 255, while 256.0 is refused.
            const double v = j.get<double>();
            fits = v >= static_cast<double>(kMin) && v < static_cast<double>(kMax) + 1.0;
        }
        if (!fits) reader.Fail("integer " + j.dump() + " is out of range");
        // Reads the number back in the form it is stored in, so a large 64-bit integer does not
        // lose digits by passing through a double.
        if (j.is_number_float()) return static_cast<N>(j.get<double>());
        if (j.is_number_unsigned()) return static_cast<N>(j.get<uint64_t>());
        return static_cast<N>(j.get<int64_t>());
    }
}

// `out` must have room for `count` floats, and the array must have exactly that many elements.
// Elements are written as they are read, so a bad third element leaves the first two already
// stored.
template <class V>
void ReadFloats(const nlohmann::json& j, FieldReader& reader, float* out, int count, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) != count) WrongType(reader, what, j);
    for (int i = 0; i < count; ++i) {
        if (!j[i].is_number()) WrongType(reader, what, j);
        out[i] = NumberAs<float>(j[i], reader);
    }
}

}  // namespace detail

template <>
struct FieldTraits<bool> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "bool";
    // Strict: the numbers 0 and 1 and the text "true" are refused.
    static void Load(bool& out, const nlohmann::json& j, FieldReader& r) {
        if (!j.is_boolean()) detail::WrongType(r, kName, j);
        out = j.get<bool>();
    }
    static nlohmann::json Save(const bool& v) { return v; }
};

template <class I>
struct FieldTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "integer";
    static void Load(I& out, const nlohmann::json& j, FieldReader& r) {
        // Goes by how the number is written: 3 is accepted, 3.0 is not.
        if (!j.is_number_integer()) detail::WrongType(r, kName, j);
        out = detail::NumberAs<I>(j, r);
    }
    static nlohmann::json Save(const I& v) { return v; }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "number";
    static void Load(F& out, const nlohmann::json& j, FieldReader& r) {
        // Whole numbers count as well, so 2 loads as 2.0.
        if (!j.is_number()) detail::WrongType(r, kName, j);
        out = detail::NumberAs<F>(j, r);
    }
    static nlohmann::json Save(const F& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "text";
    static void Load(std::string& out, const nlohmann::json& j, FieldReader& r) {
        if (!j.is_string()) detail::WrongType(r, kName, j);
        out = j.get<std::string>();
    }
    static nlohmann::json Save(const std::string& v) { return v; }
};

template <int N, class T, glm::qualifier Q>
struct FieldTraits<glm::vec<N, T, Q>> {
    using V = glm::vec<N, T, Q>;
    static constexpr bool kSupported = true;
    static constexpr const char* kName = N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[x, y, z, w] or \"#RRGGBB(AA)\"";
    static void Load(V& out, const nlohmann::json& j, FieldReader& r) {
        // Only a four-float vector may also be written as colour text. If the text does not parse,
        // `out` is left untouched.
        if constexpr (N == 4 && std::is_same_v<T, float>) {
            if (j.is_string()) {
                const std::optional<Color> color = ParseColor(j.get<std::string>());
                if (!color) {
                    r.Fail("\"" + j.get<std::string>() + "\" is not a colour of the form #RRGGBB or #RRGGBBAA");
                    return;
                }
                out = *color;
                return;
            }
        }
        if (!j.is_array() || static_cast<int>(j.size()) != N) detail::WrongType(r, kName, j);
        for (int i = 0; i < N; ++i) {
            // Pushed before the element is checked, so that an error in the second element is
            // reported under "[1]".
            r.PushPath("[" + std::to_string(i) + "]");
            if (!j[i].is_number())
                r.Fail(std::string("expected a number (as an element of ") + kName + "), found " +
                       detail::JsonKind(j[i]) + (j[i].is_string() ? " " + j[i].dump() : std::string()));
            out[i] = detail::NumberAs<T>(j[i], r);
            r.PopPath();
        }
    }
    // Writes an array in each case, so a colour loaded from "#RRGGBB" text is saved as four
    // numbers.
    static nlohmann::json Save(const V& v) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

template <>
struct FieldTraits<Quaternion> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "Euler angles [x, y, z] in degrees";
    static void Load(Quaternion& out, const nlohmann::json& j, FieldReader& r) {
        Vector3 euler;
        FieldTraits<Vector3>::Load(euler, j, r);
        out = EulerToRotation(euler);
    }
    // Different angles can describe the same rotation, so the saved ones may differ from those
    // loaded while the orientation stays the same.
    static nlohmann::json Save(const Quaternion& q) { return FieldTraits<Vector3>::Save(RotationToEuler(q)); }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "enumeration member name";
    // Takes a member name or an integer; EnumFromName fills `out` itself when it knows the name.
    // Save goes through EnumName either way.
    static void Load(E& out, const nlohmann::json& j, FieldReader& r) {
        if (j.is_string()) {
            if (!EnumFromName(j.get<std::string>(), out)) {
                // There is no type name for an enumeration the registry does not know, hence the
                // generic wording.
                const std::string* typeName = EnumRegistry::TypeName(typeid(E));
                r.Fail("\"" + j.get<std::string>() + "\" is not a member of " +
                       (typeName ? *typeName : std::string("the enumeration")));
            }
            return;
        }
        if (j.is_number_integer()) {
            out = static_cast<E>(j.get<int64_t>());
            return;
        }
        detail::WrongType(r, kName, j);
    }
    static nlohmann::json Save(const E& v) { return EnumName(v); }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = detail::kReferenceName;
    static void Load(Ref<T>& out, const nlohmann::json& j, FieldReader& r) {
        // The lambda may run long after Load has returned, so it keeps the address of the field,
        // which must not move or be destroyed before references are resolved. The static_cast
        // relies on LoadReference having checked the object against T's type.
        Ref<T>* slot = &out;
        detail::LoadReference(j, r, T::StaticType(), [slot](Object* o) { *slot = Ref<T>(static_cast<T*>(o)); });
    }
    static nlohmann::json Save(const Ref<T>& v) { return detail::SaveReference(v.Get()); }
};

template <class V>
struct FieldTraits<std::vector<V>, std::enable_if_t<FieldTraits<V>::kSupported>> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "array";
    static void Load(std::vector<V>& out, const nlohmann::json& j, FieldReader& r) {
        if (!j.is_array()) detail::WrongType(r, kName, j);
        // Clearing first makes resize() build fresh elements; otherwise old ones would remain and
        // show through wherever a record in the file leaves out a field.
        out.clear();
        out.resize(j.size());  // stable storage: deferred references point into it
        for (size_t i = 0; i < j.size(); ++i) {
            r.PushPath("[" + std::to_string(i) + "]");
            FieldTraits<V>::Load(out[i], j[i], r);
            r.PopPath();
        }
    }
    static nlohmann::json Save(const std::vector<V>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& e : v) a.push_back(FieldTraits<V>::Save(e));
        return a;
    }
};

// Reads as an array, with order and repeats dropped: [3, 1, 3] loads as {1, 3} and is saved as [1,
// 3].
template <class V>
struct FieldTraits<std::set<V>, std::enable_if_t<FieldTraits<V>::kSupported>> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "array";
    static void Load(std::set<V>& out, const nlohmann::json& j, FieldReader& r) {
        std::vector<V> items;
        FieldTraits<std::vector<V>>::Load(items, j, r);
        out = std::set<V>(items.begin(), items.end());
    }
    static nlohmann::json Save(const std::set<V>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& e : v) a.push_back(FieldTraits<V>::Save(e));
        return a;
    }
};

// Loads the declared fields of `info` (and its bases) from a JSON object;
// an unknown key is an error. Defined by the data loader.
void LoadFields(const TypeInfo& info, void* self, const nlohmann::json& object, FieldReader& reader,
                const std::set<std::string>& ignoredKeys = {});
// `self` must be the address of the object as the class `info` describes, because the savers cast
// it straight back from void*. A pointer to a base goes through TypeInfo::Self first.
nlohmann::json SaveFields(const TypeInfo& info, const void* self);

// `ignoredKeys` lists keys that are allowed although no field has them, such as the "class" key of
// an inline object.
void LoadObjectFields(Object& object, const nlohmann::json& values, FieldReader& reader,
                      const std::set<std::string>& ignoredKeys);

// An object the field owns, written inline as {"class": "Name", field: value,
// ...}: the class must be T or a class derived from it that can be made, so
// one list may hold objects of several classes (the steps of a tutorial node).
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "object";
    static void Load(std::shared_ptr<T>& out, const nlohmann::json& j, FieldReader& r) {
        if (!j.is_object()) detail::WrongType(r, kName, j);
        const auto name = j.find("class");
        if (name == j.end() || !name->is_string())
            r.Fail("expected \"class\": the name of " + T::StaticType().Name() + " or a class derived from it");
        const std::string className = name->template get<std::string>();
        // The checks build on each other: the class must be known before its ancestry and its
        // `create` are looked at. Register sets `create` only for a class that is not abstract and
        // has a default constructor.
        const TypeInfo* info = TypeRegistry::Find(className);
        r.PushPath("class");
        if (!info) r.Fail("unknown class \"" + className + "\"");
        if (!info->IsSubclassOf(T::StaticType()))
            r.Fail("class " + className + " is not " + T::StaticType().Name() + " nor derived from it");
        if (!info->create) r.Fail("class " + className + " is abstract");
        r.PopPath();
        std::unique_ptr<Object> made = info->create();
        // Fields are filled while `made` still owns the object, so `out` keeps its old value until
        // they have loaded. Handing over ownership does not move the object, so addresses kept for
        // its deferred references stay valid.
        LoadObjectFields(*made, j, r, {"class"});
        out.reset(static_cast<T*>(made.release()));
    }
    static nlohmann::json Save(const std::shared_ptr<T>& v) {
        if (!v) return nullptr;
        // Uses the object's actual class rather than T, so fields of a derived class are written
        // too, and "class" lets Load make the same class again.
        nlohmann::json out = SaveFields(v->GetType(), v->GetType().Self(v.get()));
        out["class"] = v->GetType().Name();
        return out;
    }
};

// A record is held by value, so its type is fixed by the field: it needs no "class" key and is
// filled in place.
template <RegisteredValue V>
struct FieldTraits<V> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "object";
    static void Load(V& out, const nlohmann::json& j, FieldReader& r) {
        if (!j.is_object()) detail::WrongType(r, kName, j);
        LoadFields(V::StaticType(), &out, j, r);
    }
    static nlohmann::json Save(const V& v) { return SaveFields(V::StaticType(), &v); }
};

}  // namespace engine
