#pragma once

// Per-class registration: TypeBuilder<T> collects fields, properties and
// methods. Included by TypeRegistry.h; not meant to be included on its own.
// How a field's value reads from a data file is in engine/types/FieldReaders.h,
// which a source file describing fields includes: headers that only declare
// a class stay clear of the JSON library.

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

template <class T>
concept RegisteredObject = std::is_base_of_v<Object, T> && requires {
    T::StaticType();
};

template <class T>
concept RegisteredValue = !std::is_base_of_v<Object, T> && requires {
    T::StaticType();
};

// How a field of type V reads from a data file and is written back. Defined
// in engine/types/FieldReaders.h. TypeBuilder::Field needs it complete for every
// field but a single Ref<T>, so a description that declares such fields
// without that header does not compile (rather than registering them as
// unreadable).
template <class V, class Enable = void>
struct FieldTraits;

namespace detail {

// How a reference field reads in a data file.
inline constexpr const char* kReferenceName = "an id (text) or null";

// The loader and saver of a Ref<T> field, built out of line with the JSON
// readers: a class template whose description lives in its header can
// declare a reference field without the JSON library.
decltype(FieldInfo::load) ReferenceLoad(const TypeInfo& target, std::function<void(void* self, Object* value)> assign);
decltype(FieldInfo::save) ReferenceSave(std::function<const Object*(const void* self)> get);

}  // namespace detail

template <class V>
struct RefTraits {
    static const TypeInfo* Target() { return nullptr; }
    static constexpr bool kList = false;
    static constexpr bool kIsRef = false;
};
template <class T>
struct RefTraits<Ref<T>> {
    using Pointee = T;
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

// A described value type (VERDANT_VALUE), and a list of them: their own
// reference fields are re-pointed when the object holding them is cloned.
template <class V>
concept DescribedRecord = !std::is_base_of_v<Object, V> && requires {
    V::StaticType();
};
template <class V>
struct RecordListTraits {
    static constexpr bool kList = false;
};
template <DescribedRecord V>
struct RecordListTraits<std::vector<V>> {
    static constexpr bool kList = true;
};

namespace detail {
inline void RemapRecord(const TypeInfo& type, void* record, const std::function<Object*(Object*)>& remap) {
    for (const FieldInfo* f : type.AllFields())
        if (f->remapRefs) f->remapRefs(record, remap);
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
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
        if constexpr (RefTraits<V>::kIsRef && !RefTraits<V>::kList) {
            using Pointee = typename RefTraits<V>::Pointee;
            f.valueTypeName = detail::kReferenceName;
            f.load = detail::ReferenceLoad(Pointee::StaticType(), [member](void* self, Object* value) {
                static_cast<T*>(self)->*member = V(static_cast<Pointee*>(value));
            });
            f.save = detail::ReferenceSave(
                [member](const void* self) -> const Object* { return (static_cast<const T*>(self)->*member).Get(); });
        } else if constexpr (FieldTraits<V>::kSupported) {
            f.valueTypeName = FieldTraits<V>::kName;
            f.load = [member](void* self, const nlohmann::json& j, FieldReader& r) {
                FieldTraits<V>::Load(static_cast<T*>(self)->*member, j, r);
            };
            f.save = [member](const void* self) { return FieldTraits<V>::Save(static_cast<const T*>(self)->*member); };
        }
        if constexpr (std::is_copy_constructible_v<V>) {
            f.get = [member](const void* self) { return std::any(static_cast<const T*>(self)->*member); };
            f.set = [member](void* self, const std::any& value) {
                if (auto* v = std::any_cast<V>(&value)) {
                    static_cast<T*>(self)->*member = *v;
                    return true;
                }
                return false;
            };
        }
        f.refTarget = RefTraits<V>::Target();
        f.isRefList = RefTraits<V>::kList;
        if constexpr (RefTraits<V>::kIsRef) {
            AddRefAccess<V>(f, member);
        } else if constexpr (DescribedRecord<V>) {
            f.remapRefs = [member](void* self, const std::function<Object*(Object*)>& remap) {
                detail::RemapRecord(V::StaticType(), &(static_cast<T*>(self)->*member), remap);
            };
        } else if constexpr (RecordListTraits<V>::kList) {
            f.remapRefs = [member](void* self, const std::function<Object*(Object*)>& remap) {
                for (auto& record : static_cast<T*>(self)->*member)
                    detail::RemapRecord(V::value_type::StaticType(), &record, remap);
            };
        }
        info.fields.push_back(std::move(f));
        return *this;
    }

    template <class V>
    TypeBuilder& StaticField(const char* name, V* variable) {
        FieldInfo f;
        f.name = name;
        f.owner = &info;
        f.valueType = typeid(V);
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
        p.get = [getter](const void* self) { return std::any((static_cast<const T*>(self)->*getter)()); };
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
        m.parameterTypes = {std::type_index(typeid(std::decay_t<A>))...};
        m.call = [method](void* self, const std::vector<std::any>& args) -> std::any {
            return Invoke(
                args, std::index_sequence_for<A...>{},
                [&](auto&&... a) -> std::any {
                    if constexpr (std::is_void_v<R>) {
                        (static_cast<T*>(self)->*method)(a...);
                        return {};
                    } else {
                        return std::any((static_cast<T*>(self)->*method)(a...));
                    }
                },
                static_cast<std::tuple<std::decay_t<A>...>*>(nullptr));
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
            return Invoke(
                args, std::index_sequence_for<A...>{},
                [&](auto&&... a) -> std::any {
                    if constexpr (std::is_void_v<R>) {
                        method(a...);
                        return {};
                    } else {
                        return std::any(method(a...));
                    }
                },
                static_cast<std::tuple<std::decay_t<A>...>*>(nullptr));
        };
        info.methods.push_back(std::move(m));
        return *this;
    }

    // A constructor taking exactly these parameter types.
    template <class... A>
    TypeBuilder& Constructor() {
        ConstructorInfo c;
        c.parameterTypes = {std::type_index(typeid(A))...};
        c.create = [](const std::vector<std::any>& args) -> std::shared_ptr<void> {
            return Invoke(
                args, std::index_sequence_for<A...>{},
                [](auto&&... a) -> std::shared_ptr<void> { return std::make_shared<T>(a...); },
                static_cast<std::tuple<A...>*>(nullptr));
        };
        info.constructors.push_back(std::move(c));
        return *this;
    }

    TypeBuilder& StartOrder(int order) {
        info.startOrder = order;
        info.startOrderSet = true;
        return *this;
    }

    // Records whether the class overrides a callback; used by the classes
    // that declare callbacks (see Component::DescribeCallbacks).
    TypeBuilder& Callback(const char* name, bool overridden, uint32_t engineBit = 0) {
        if (overridden) {
            info.overrides.emplace_back(name);
            info.engineCallbacks |= engineBit;
        }
        return *this;
    }

    TypeInfo& Info() { return info; }

private:
    template <class Args, size_t... I, class F, class... A>
    static auto Invoke(const Args& args, std::index_sequence<I...>, F&& f, std::tuple<A...>*) {
        using Result = decltype(f(std::declval<A>()...));
        if (args.size() != sizeof...(A)) return Result{};
        if (!((std::any_cast<A>(&args[I]) != nullptr) && ... && true)) return Result{};
        return f(*std::any_cast<A>(&args[I])...);
    }

    template <class V>
    static void AddRefAccess(FieldInfo& f, V T::*member) {
        if constexpr (RefTraits<V>::kList) {
            using Item = typename V::value_type;
            f.getRefs = [member](const void* self) {
                std::vector<Object*> out;
                for (auto& r : static_cast<const T*>(self)->*member) out.push_back(r.Get());
                return out;
            };
            f.setRef = [member](void* self, Object* value) {
                auto& list = static_cast<T*>(self)->*member;
                for (auto& r : list) r = Item(dynamic_cast<decltype(r.Get())>(value));
            };
            f.remapRefs = [member](void* self, const std::function<Object*(Object*)>& remap) {
                for (auto& r : static_cast<T*>(self)->*member)
                    if (r) r = Item(dynamic_cast<decltype(r.Get())>(remap(r.Get())));
            };
        } else {
            f.getRefs = [member](const void* self) {
                return std::vector<Object*>{(static_cast<const T*>(self)->*member).Get()};
            };
            f.setRef = [member](void* self, Object* value) {
                static_cast<T*>(self)->*member =
                    V(dynamic_cast<decltype((static_cast<T*>(self)->*member).Get())>(value));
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
    static TypeInfo* registered = nullptr;
    if (registered) return *registered;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = typeid(T);
    info->isAbstract = std::is_abstract_v<T>;
    if constexpr (std::is_base_of_v<Object, T>) {
        info->isObject = true;
        info->toSelf = [](Object* o) -> void* { return static_cast<T*>(o); };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info->create = [] { return std::unique_ptr<Object>(new T()); };
        if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>)
            info->clone = [](const Object& o) { return std::unique_ptr<Object>(new T(static_cast<const T&>(o))); };
    }
    if constexpr (!std::is_void_v<typename T::Super>) {
        info->base = &T::Super::StaticType();
        info->startOrder = info->base->startOrder;
    }
    TypeInfo& stored = Add(std::move(info));
    registered = &stored;
    TypeBuilder<T> builder(stored);
    if constexpr (requires { T::template DescribeCallbacks<T>(builder); }) T::template DescribeCallbacks<T>(builder);
    T::Describe(builder);
    return stored;
}

}  // namespace engine
