/*
 * Turns C++ classes into run-time descriptions that can be loaded, saved and called by name
 * without knowing the class. TypeRegistry::Register stores a TypeInfo, then hands a builder on it
 * to the class's Describe; Field, Property and Method wrap member pointers in type-erased lambdas
 * and append them to that TypeInfo. Field picks its JSON conversion from FieldTraits at compile
 * time, and conversions nest: a vector of registered values runs LoadFields for each element. The
 * lambdas cast the void* they receive straight to T*, so callers must pass the address of a T.
 */
#pragma once

// Per-class registration: TypeBuilder<T> collects fields, properties and
// methods; FieldTraits<V> tells how a field value reads from a data file.
// Included by TypeRegistry.h; not meant to be included on its own.

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Math.h"

namespace engine {

template <class T>
concept RegisteredObject = std::is_base_of_v<Object, T> && requires { T::StaticType(); };

// A value class that describes itself and is loaded in place from a nested JSON object. Object
// subclasses do not match, so they never take that route; a field refers to one through Ref, which
// loads from an id.
template <class T>
concept RegisteredValue = !std::is_base_of_v<Object, T> && requires { T::StaticType(); };

// The fallback for types with no specialization. TypeBuilder::Field still registers such a member,
// but leaves load and save empty; get and set are there if the type can be copied.
template <class V, class Enable = void>
struct FieldTraits {
    static constexpr bool kSupported = false;
};

template <class V>
concept LoadableField = FieldTraits<V>::kSupported;

namespace detail {

std::string JsonKind(const nlohmann::json& value);
// Never returns, which lets the loaders check the JSON kind first and read the value on the next
// line without an else.
[[noreturn]] void WrongType(FieldReader& reader, const char* expected, const nlohmann::json& value);
bool ParseColor(const std::string& text, Color& out);

template <class N>
const char* FloatMaxText() {
    return sizeof(N) == sizeof(float) ? "3.4028235e+38" : "1.7976931348623157e+308";
}

// A JSON number as N: one that N cannot hold is refused, never wrapped
// or cast out of range.
template <class N>
N NumberAs(const nlohmann::json& j, FieldReader& reader) {
    if constexpr (std::is_floating_point_v<N>) {
        const double value = j.get<double>();
        // Checked while still a double, because casting a double beyond the range of float is
        // undefined. 1e39 is refused for a float and accepted for a double.
        if (std::abs(value) > static_cast<double>(std::numeric_limits<N>::max()))
            reader.Fail("the number " + j.dump() + " is out of range of a " + std::to_string(sizeof(N) * 8) +
                        "-bit float (at most " + FloatMaxText<N>() + " either way)");
        return static_cast<N>(value);
    } else {
        constexpr auto kMin = std::numeric_limits<N>::min();
        constexpr auto kMax = std::numeric_limits<N>::max();
        bool fits = false;
        // The unsigned test has to come first: the JSON library also answers true to
        // is_number_integer for unsigned numbers, and reading one above the int64_t maximum as
        // signed would wrap. For a 32-bit int, 3000000000 arrives here, exceeds 2147483647 and is
        // refused.
        if (j.is_number_unsigned()) {
            fits = j.get<uint64_t>() <= static_cast<uint64_t>(kMax);
        } else if (j.is_number_integer()) {
            const int64_t v = j.get<int64_t>();
            // The v < 0 test keeps a negative number away from the cast to uint64_t, which would
            // turn it into a huge one. -5 passes for a 32-bit int, and fails the kMin test for an
            // unsigned type, whose kMin is 0.
            fits = v >= static_cast<int64_t>(kMin) && (v < 0 || static_cast<uint64_t>(v) <= static_cast<uint64_t>(kMax));
        } else {
            // A fractional number gets here from integer vectors, whose loader accepts any JSON
            // number; the plain integer loader refuses it earlier.
            const double v = j.get<double>();
            // The limit is kMax + 1, exclusive, because the cast below drops the fraction: 255.5
            // fits a uint8_t and becomes 255, 256.0 does not. For 64-bit types kMax already rounds
            // up to the power of two as a double, so the strict comparison still keeps out the
            // first value that would overflow.
            fits = v >= static_cast<double>(kMin) && v < static_cast<double>(kMax) + 1.0;
        }
        if (!fits) reader.Fail("integer " + j.dump() + " is out of range");
        // Read back in the representation the JSON value holds, so a large 64-bit integer does not
        // lose digits by passing through a double.
        if (j.is_number_float()) return static_cast<N>(j.get<double>());
        if (j.is_number_unsigned()) return static_cast<N>(j.get<uint64_t>());
        return static_cast<N>(j.get<int64_t>());
    }
}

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
        // Goes by how the number is stored, not by its value: 3 is accepted, while 3.0 is parsed
        // as a floating-point number and refused.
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
        // Only a four-component float vector may also be written as colour text. Other vectors
        // fall through to the array check, where a string is a wrong type.
        if constexpr (N == 4 && std::is_same_v<T, float>) {
            if (j.is_string()) {
                if (!detail::ParseColor(j.get<std::string>(), out)) r.Fail("\"" + j.get<std::string>() + "\" is not a colour of the form #RRGGBB or #RRGGBBAA");
                return;
            }
        }
        if (!j.is_array() || static_cast<int>(j.size()) != N) detail::WrongType(r, kName, j);
        for (int i = 0; i < N; ++i) {
            // A non-number is reported against the whole array, before the index joins the path. A
            // number out of range is reported with the index, so a bad second component reads as
            // [1]. Components before the bad one have already been written to out.
            if (!j[i].is_number()) detail::WrongType(r, kName, j);
            r.PushPath("[" + std::to_string(i) + "]");
            out[i] = detail::NumberAs<T>(j[i], r);
            r.PopPath();
        }
    }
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
    // The file holds angles, not the four quaternion components, so an array of four numbers is
    // refused by the Vector3 loader. Save converts back to angles, keeping both directions in one
    // format.
    static void Load(Quaternion& out, const nlohmann::json& j, FieldReader& r) {
        Vector3 euler;
        FieldTraits<Vector3>::Load(euler, j, r);
        out = EulerToRotation(euler);
    }
    static nlohmann::json Save(const Quaternion& q) { return FieldTraits<Vector3>::Save(RotationToEuler(q)); }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "enumeration member name";
    static void Load(E& out, const nlohmann::json& j, FieldReader& r) {
        // Text is matched against the registered member names; an integer is cast to the
        // enumeration's value directly. Save writes what EnumName gives.
        if (j.is_string()) {
            if (!EnumFromName(j.get<std::string>(), out)) {
                const std::string* typeName = EnumRegistry::TypeName(typeid(E));
                r.Fail("\"" + j.get<std::string>() + "\" is not a member of " + (typeName ? *typeName : std::string("the enumeration")));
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
    static constexpr const char* kName = "an id (text) or null";
    static void Load(Ref<T>& out, const nlohmann::json& j, FieldReader& r) {
        // Null clears the reference at once; an id only takes effect when the reader resolves it,
        // and until then the field keeps its previous value.
        if (j.is_null()) {
            out.Reset();
            return;
        }
        if (!j.is_string()) detail::WrongType(r, kName, j);
        // The callback keeps this raw address, so the field must stay where it is until references
        // are resolved. A container must reach its final size before its elements load.
        Ref<T>* slot = &out;
        // The static_cast checks nothing: the object handed over must be a T, or null. T's
        // TypeInfo goes along with the id so that the reader knows the type asked for.
        r.ResolveLater(j.get<std::string>(), T::StaticType(), [slot](Object* o) { *slot = Ref<T>(static_cast<T*>(o)); });
    }
    static nlohmann::json Save(const Ref<T>& v) {
        if (!v) return nullptr;
        // Writes the instance id behind a # sign, so an object with id 42 becomes the text #42. An
        // empty reference becomes null.
        std::string text = std::to_string(v.Get()->InstanceId());
        text.insert(text.begin(), '#');
        return text;
    }
};

template <class V>
struct FieldTraits<std::vector<V>, std::enable_if_t<FieldTraits<V>::kSupported>> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "array";
    static void Load(std::vector<V>& out, const nlohmann::json& j, FieldReader& r) {
        if (!j.is_array()) detail::WrongType(r, kName, j);
        // Clearing before resizing gives every element a fresh value. Without it, an object that
        // leaves out some keys would keep what the element at that index held before.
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

// Shares the vector's format and error paths. Repeated values collapse and Save follows the set's
// order, so [3, 1, 3] is written back as [1, 3].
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
nlohmann::json SaveFields(const TypeInfo& info, const void* self);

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

// Tells TypeBuilder::Field at compile time whether a member is a reference, a list of them or
// neither. Only Ref<T> and std::vector<Ref<T>> count; for any other type Target is null and no
// reference access is added.
template <class V>
struct RefTraits {
    static const TypeInfo* Target() { return nullptr; }
    static constexpr bool kList = false;
    static constexpr bool kIsRef = false;
};
template <class T>
struct RefTraits<Ref<T>> {
    static const TypeInfo* Target() { return &T::StaticType(); }
    static constexpr bool kList = false;
    static constexpr bool kIsRef = true;
};
template <class T>
struct RefTraits<std::vector<Ref<T>>> {
    static const TypeInfo* Target() { return &T::StaticType(); }
    static constexpr bool kList = true;
    static constexpr bool kIsRef = true;
};

template <class T>
class TypeBuilder {
public:
    // Keeps a reference to the TypeInfo, which must outlive the builder. The fields it adds also
    // hold its address as their owner, so the TypeInfo must not move afterwards.
    explicit TypeBuilder(TypeInfo& info) : info(info) {}

    // A field read from data files, matched by injection and visible to
    // by-name access. `isPrivate`: subclasses do not inherit it for injection.
    template <class V>
    TypeBuilder& Field(const char* name, V T::*member, bool isPrivate = false) {
        FieldInfo f;
        f.name = name;
        f.owner = &info;
        f.valueType = typeid(V);
        f.isPrivate = isPrivate;
        if constexpr (FieldTraits<V>::kSupported) {
            f.valueTypeName = FieldTraits<V>::kName;
            f.load = [member](void* self, const nlohmann::json& j, FieldReader& r) {
                FieldTraits<V>::Load(static_cast<T*>(self)->*member, j, r);
            };
            f.save = [member](const void* self) { return FieldTraits<V>::Save(static_cast<const T*>(self)->*member); };
        }
        if constexpr (std::is_copy_constructible_v<V>) {
            f.get = [member](const void* self) { return std::any(static_cast<const T*>(self)->*member); };
            f.set = [member](void* self, const std::any& value) {
                // any_cast matches the exact type and converts nothing: a float field given an any
                // that holds the int 3 stays as it was, and set returns false.
                if (auto* v = std::any_cast<V>(&value)) {
                    static_cast<T*>(self)->*member = *v;
                    return true;
                }
                return false;
            };
        }
        f.refTarget = RefTraits<V>::Target();
        f.isRefList = RefTraits<V>::kList;
        if constexpr (RefTraits<V>::kIsRef) AddRefAccess<V>(f, member);
        info.fields.push_back(std::move(f));
        return *this;
    }

    template <class V>
    TypeBuilder& StaticField(const char* name, V* variable) {
        FieldInfo f;
        f.name = name;
        f.owner = &info;
        f.valueType = typeid(V);
        // Static members use the same accessor signature as instance fields; the object pointer is
        // ignored, so null will do.
        f.get = [variable](const void*) { return std::any(*variable); };
        f.set = [variable](void*, const std::any& value) {
            if (auto* v = std::any_cast<V>(&value)) {
                *variable = *v;
                return true;
            }
            return false;
        };
        info.staticFields.push_back(std::move(f));
        return *this;
    }

    template <class V>
    TypeBuilder& Property(const char* name, V (T::*getter)() const, void (T::*setter)(V) = nullptr) {
        PropertyInfo p;
        p.name = name;
        // std::any stores a decayed copy, so a getter returning const std::string& hands out its
        // own std::string, and changing that copy does not touch the object.
        p.get = [getter](const void* self) { return std::any((static_cast<const T*>(self)->*getter)()); };
        // Without a setter p.set stays empty, which marks the property read-only; callers must
        // test it before calling.
        if (setter) {
            p.set = [setter](void* self, const std::any& value) {
                if (auto* v = std::any_cast<std::decay_t<V>>(&value)) {
                    (static_cast<T*>(self)->*setter)(*v);
                    return true;
                }
                return false;
            };
        }
        info.properties.push_back(std::move(p));
        return *this;
    }

    template <class V>
    TypeBuilder& StaticProperty(const char* name, V (*getter)()) {
        PropertyInfo p;
        p.name = name;
        p.get = [getter](const void*) { return std::any(getter()); };
        info.staticProperties.push_back(std::move(p));
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& Method(const char* name, R (T::*method)(A...)) {
        MethodInfo m;
        m.name = name;
        // Reference and const are stripped, so a const std::string& parameter is listed as
        // std::string and takes an any holding exactly that. A string literal put into an any is a
        // const char* and does not match.
        m.parameterTypes = {std::type_index(typeid(std::decay_t<A>))...};
        m.call = [method](void* self, const std::vector<std::any>& args) -> std::any {
            // The result is an empty any when the method returns void, and also when Invoke turns
            // the arguments down. parameterTypes lets a caller check for a match beforehand.
            return Invoke(args, std::index_sequence_for<A...>{}, [&](auto&&... a) -> std::any {
                if constexpr (std::is_void_v<R>) {
                    (static_cast<T*>(self)->*method)(a...);
                    return {};
                } else {
                    return std::any((static_cast<T*>(self)->*method)(a...));
                }
            }, static_cast<std::tuple<std::decay_t<A>...>*>(nullptr));
        };
        info.methods.push_back(std::move(m));
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& StaticMethod(const char* name, R (*method)(A...)) {
        MethodInfo m;
        m.name = name;
        m.isStatic = true;
        m.parameterTypes = {std::type_index(typeid(std::decay_t<A>))...};
        m.call = [method](void*, const std::vector<std::any>& args) -> std::any {
            return Invoke(args, std::index_sequence_for<A...>{}, [&](auto&&... a) -> std::any {
                if constexpr (std::is_void_v<R>) {
                    method(a...);
                    return {};
                } else {
                    return std::any(method(a...));
                }
            }, static_cast<std::tuple<std::decay_t<A>...>*>(nullptr));
        };
        info.methods.push_back(std::move(m));
        return *this;
    }

    // A constructor taking exactly these parameter types.
    template <class... A>
    TypeBuilder& Constructor() {
        ConstructorInfo c;
        c.parameterTypes = {std::type_index(typeid(A))...};
        // Arguments that do not match give a null pointer. A match gives a shared_ptr<void> that
        // still destroys the object as a T, because make_shared fixed the deleter before the type
        // was erased.
        c.create = [](const std::vector<std::any>& args) -> std::shared_ptr<void> {
            return Invoke(args, std::index_sequence_for<A...>{}, [](auto&&... a) -> std::shared_ptr<void> {
                return std::make_shared<T>(a...);
            }, static_cast<std::tuple<A...>*>(nullptr));
        };
        info.constructors.push_back(std::move(c));
        return *this;
    }

    TypeBuilder& StartOrder(int order) {
        // Replaces the order copied from the base class in Register. startOrderSet tells an order
        // the class chose itself from an inherited one, even when both are the same number.
        info.startOrder = order;
        info.startOrderSet = true;
        return *this;
    }

    // Records whether the class overrides a callback; used by the classes
    // that declare callbacks (see Component::DescribeCallbacks).
    TypeBuilder& Callback(const char* name, bool overridden, uint32_t engineBit = 0) {
        // A callback that is not overridden leaves no trace. The bits are combined with OR, so
        // several callbacks can share the one mask.
        if (overridden) {
            info.overrides.emplace_back(name);
            info.engineCallbacks |= engineBit;
        }
        return *this;
    }

    TypeInfo& Info() { return info; }

private:
    // Unpacks the arguments into a typed call. The tuple pointer is always null and is never read;
    // it exists so that the parameter types A can be deduced.
    template <class Args, size_t... I, class F, class... A>
    static auto Invoke(const Args& args, std::index_sequence<I...>, F&& f, std::tuple<A...>*) {
        using Result = decltype(f(std::declval<A>()...));
        // The count is checked before any element is read, since the next line indexes args up to
        // the number of parameters. Too many arguments are refused as well as too few.
        if (args.size() != sizeof...(A)) return Result{};
        if (!((std::any_cast<A>(&args[I]) != nullptr) && ... && true)) return Result{};
        // The arguments are passed as const references into the caller's vector, so a by-value
        // parameter receives a copy and the vector is left unchanged.
        return f(*std::any_cast<A>(&args[I])...);
    }

    template <class V>
    static void AddRefAccess(FieldInfo& f, V T::*member) {
        if constexpr (RefTraits<V>::kList) {
            using Item = typename V::value_type;
            f.getRefs = [member](const void* self) {
                std::vector<Object*> out;
                // Empty references are kept as null entries, so positions in the result match
                // positions in the list.
                for (auto& r : static_cast<const T*>(self)->*member) out.push_back(r.Get());
                return out;
            };
            f.setRef = [member](void* self, Object* value) {
                auto& list = static_cast<T*>(self)->*member;
                // Gives every existing element the same object and never changes the length: a
                // list of three ends up with three references to it, an empty list stays empty. An
                // object of the wrong class becomes null through dynamic_cast.
                for (auto& r : list) r = Item(dynamic_cast<decltype(r.Get())>(value));
            };
            f.remapRefs = [member](void* self, const std::function<Object*(Object*)>& remap) {
                // Only set references are passed to remap. What it returns replaces the old
                // target, and null or an object of another class clears the reference, so remap
                // has to return the original object to keep it.
                for (auto& r : static_cast<T*>(self)->*member)
                    if (r) r = Item(dynamic_cast<decltype(r.Get())>(remap(r.Get())));
            };
        } else {
            f.getRefs = [member](const void* self) { return std::vector<Object*>{(static_cast<const T*>(self)->*member).Get()}; };
            f.setRef = [member](void* self, Object* value) {
                static_cast<T*>(self)->*member = V(dynamic_cast<decltype((static_cast<T*>(self)->*member).Get())>(value));
            };
            f.remapRefs = [member](void* self, const std::function<Object*(Object*)>& remap) {
                auto& r = static_cast<T*>(self)->*member;
                if (r) r = V(dynamic_cast<decltype(r.Get())>(remap(r.Get())));
            };
        }
    }

    TypeInfo& info;
};

// Registers T once. A call made while T is being described (a field of
// type Ref<T> in T or in a class T's fields refer to) gets the TypeInfo
// under construction: its address is all a reference field needs.
template <class T>
const TypeInfo& TypeRegistry::Register(const char* name) {
    // One pointer per T, as each instantiation has its own static. Later calls return here, and
    // the name they pass is ignored.
    static TypeInfo* registered = nullptr;
    if (registered) return *registered;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = typeid(T);
    info->isAbstract = std::is_abstract_v<T>;
    if constexpr (std::is_base_of_v<Object, T>) {
        info->isObject = true;
        // Converts from Object* to the address the field lambdas expect. With multiple inheritance
        // the two may differ, so an Object* must not be passed to them as a bare void*.
        info->toSelf = [](Object* o) -> void* { return static_cast<T*>(o); };
        // Abstract classes and those without a default constructor keep create empty, which
        // GameObject::AddComponent answers with null. In the same way, clone exists only for
        // concrete classes that can be copied.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info->create = [] { return std::unique_ptr<Object>(new T()); };
        if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>)
            info->clone = [](const Object& o) { return std::unique_ptr<Object>(new T(static_cast<const T&>(o))); };
    }
    // A Super of void marks the root of a hierarchy. The base's start order is copied before T
    // describes itself, so with a base order of -10 T also gets -10 unless its Describe calls
    // StartOrder.
    if constexpr (!std::is_void_v<typename T::Super>) {
        info->base = &T::Super::StaticType();
        info->startOrder = info->base->startOrder;
    }
    TypeInfo& stored = Add(std::move(info));
    // Must be set before the describing calls below. Otherwise a class with a Ref to itself would
    // come back here through StaticType and start registering a second time.
    registered = &stored;
    TypeBuilder<T> builder(stored);
    // Runs only for classes that have or inherit DescribeCallbacks. T is passed explicitly so that
    // an inherited version can compare the final class's callbacks with the declared ones.
    if constexpr (requires { T::template DescribeCallbacks<T>(builder); }) T::template DescribeCallbacks<T>(builder);
    T::Describe(builder);
    return stored;
}

}  // namespace engine
