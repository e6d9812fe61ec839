#pragma once

// Run-time descriptions of the engine's and the game's classes, declared once
// per class. Data loading reads fields by name, injection matches fields by
// their declared class, templates re-point references through them, and the
// frame loop learns which callbacks a class overrides.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class TypeInfo;

// The data loader's side of reading one field value. Fail throws the
// loader's error (file, place inside it, problem); it never returns.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    [[noreturn]] virtual void Fail(const std::string& problem) = 0;
    virtual void PushPath(const std::string& segment) = 0;
    virtual void PopPath() = 0;
    // Resolves an id once every object of the file exists. `assign` gets an
    // object already checked to be an instance of `expected`.
    virtual void ResolveLater(const std::string& id, const TypeInfo& expected, std::function<void(Object*)> assign) = 0;
};

// One declared instance field of a class.
struct FieldInfo {
    std::string name;
    const TypeInfo* owner = nullptr;
    std::type_index valueType = typeid(void);
    std::string valueTypeName;
    // Set for Ref<T> fields and lists of Ref<T>: the declared class T.
    const TypeInfo* refTarget = nullptr;
    bool isRefList = false;
    // Declared private in its class: subclasses do not see it (injection).
    bool isPrivate = false;

    // `self` is a pointer to the owning class (see TypeInfo::Self).
    std::function<void(void* self, const nlohmann::json& value, FieldReader& reader)> load;
    std::function<nlohmann::json(const void* self)> save;
    std::function<std::any(const void* self)> get;
    std::function<bool(void* self, const std::any& value)> set;
    // Reference fields only: read and write the referenced object(s).
    std::function<std::vector<Object*>(const void* self)> getRefs;
    std::function<void(void* self, Object* value)> setRef;
    std::function<void(void* self, const std::function<Object*(Object*)>& remap)> remapRefs;
};

struct PropertyInfo {
    std::string name;
    std::function<std::any(const void* self)> get;
    std::function<bool(void* self, const std::any& value)> set;  // empty: read-only
};

struct MethodInfo {
    std::string name;
    bool isStatic = false;
    // self is null for static methods. Returns an empty any for void.
    std::function<std::any(void* self, const std::vector<std::any>& args)> call;
    std::vector<std::type_index> parameterTypes;
};

struct ConstructorInfo {
    std::vector<std::type_index> parameterTypes;
    std::function<std::shared_ptr<void>(const std::vector<std::any>& args)> create;
};

class TypeInfo {
public:
    const std::string& Name() const { return name; }
    const TypeInfo* Base() const { return base; }
    bool IsObject() const { return isObject; }
    bool IsAbstract() const { return isAbstract; }
    std::type_index CppType() const { return cppType; }

    // True for this class and every class derived from it.
    bool IsSubclassOf(const TypeInfo& other) const;
    bool IsInstance(const Object* object) const { return object && object->GetType().IsSubclassOf(*this); }

    // Fields declared by this class only, in declaration order.
    const std::vector<FieldInfo>& DeclaredFields() const { return fields; }
    // This class's fields first, then each base's, upwards.
    std::vector<const FieldInfo*> AllFields() const;
    // Looks up this class, then its bases.
    const FieldInfo* FindField(std::string_view fieldName) const;
    const FieldInfo* FindStaticField(std::string_view fieldName) const;
    const PropertyInfo* FindProperty(std::string_view propertyName, bool isStatic) const;
    const MethodInfo* FindMethod(std::string_view methodName, bool isStatic) const;
    const std::vector<ConstructorInfo>& Constructors() const { return constructors; }

    // Which named callbacks the class (or an intermediate base) overrides,
    // measured against the class that declares the empty default.
    bool Overrides(std::string_view callback) const;
    uint32_t EngineCallbacks() const { return engineCallbacks; }
    // Start-up order of components of this class (inherited unless set).
    int StartOrder() const { return startOrder; }

    // Pointer to the class part of an object whose concrete class is this
    // class or a subclass.
    void* Self(Object* object) const { return toSelf(object); }
    const void* Self(const Object* object) const { return toSelf(const_cast<Object*>(object)); }

    // Default construction and copy; empty for abstract classes.
    std::function<std::unique_ptr<Object>()> create;
    std::function<std::unique_ptr<Object>(const Object&)> clone;

private:
    template <class T>
    friend class TypeBuilder;
    friend class TypeRegistry;

    std::string name;
    const TypeInfo* base = nullptr;
    bool isObject = false;
    bool isAbstract = false;
    std::type_index cppType = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<FieldInfo> staticFields;
    std::vector<PropertyInfo> properties;
    std::vector<PropertyInfo> staticProperties;
    std::vector<MethodInfo> methods;
    std::vector<ConstructorInfo> constructors;
    std::vector<std::string> overrides;
    uint32_t engineCallbacks = 0;
    int startOrder = 0;
    bool startOrderSet = false;
    void* (*toSelf)(Object*) = nullptr;
};

class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    static std::vector<const TypeInfo*> All();

    template <class T>
    static const TypeInfo& Register(const char* name);

private:
    static TypeInfo& Add(std::unique_ptr<TypeInfo> info);
};

// Enumerations: member names for data files, logs and by-name lookups.
class EnumRegistry {
public:
    using Members = std::vector<std::pair<std::string, int64_t>>;
    static void Add(std::type_index type, std::string name, Members members);
    static const Members* Find(std::type_index type);
    static const std::string* TypeName(std::type_index type);
};

template <class E>
struct EnumRegistration {
    EnumRegistration(const char* name, std::initializer_list<std::pair<const char*, E>> members) {
        EnumRegistry::Members list;
        for (auto& [memberName, value] : members) list.emplace_back(memberName, static_cast<int64_t>(value));
        EnumRegistry::Add(typeid(E), name, std::move(list));
    }
};

// The member name of an enumeration value, or its number when it has none.
template <class E>
std::string EnumName(E value) {
    if (auto* members = EnumRegistry::Find(typeid(E))) {
        for (auto& [memberName, v] : *members)
            if (v == static_cast<int64_t>(value)) return memberName;
    }
    return std::to_string(static_cast<int64_t>(value));
}

template <class E>
bool EnumFromName(std::string_view text, E& out) {
    if (auto* members = EnumRegistry::Find(typeid(E))) {
        for (auto& [memberName, v] : *members)
            if (memberName == text) {
                out = static_cast<E>(v);
                return true;
            }
    }
    return false;
}

}  // namespace engine

#include "engine/types/TypeBuilder.h"

// Declares the run-time type of an Object class; put it first in the body.
#define VERDANT_OBJECT(Class, BaseClass)                                        \
public:                                                                         \
    using Super = BaseClass;                                                    \
    static const ::engine::TypeInfo& StaticType();                              \
    const ::engine::TypeInfo& GetType() const override { return StaticType(); } \
    static void Describe(::engine::TypeBuilder<Class>& type);

// Same for plain value types (records nested inside other classes' fields).
#define VERDANT_VALUE(Class)                       \
public:                                            \
    using Super = void;                            \
    static const ::engine::TypeInfo& StaticType(); \
    static void Describe(::engine::TypeBuilder<Class>& type);

// In one source file: defines the registration and opens the body of the
// description, e.g. VERDANT_DEFINE(Foo) { type.Field("speed", &Foo::speed); }
#define VERDANT_DEFINE(Class)                                                                     \
    const ::engine::TypeInfo& Class::StaticType() {                                               \
        /* No guarded static: describing a field of type Ref<Class> re-enters. */                 \
        static const ::engine::TypeInfo* info = nullptr;                                          \
        if (!info) info = &::engine::TypeRegistry::Register<Class>(#Class);                       \
        return *info;                                                                             \
    }                                                                                             \
    [[maybe_unused]] static const ::engine::TypeInfo& verdantTypeOf##Class = Class::StaticType(); \
    void Class::Describe([[maybe_unused]] ::engine::TypeBuilder<Class>& type)

// For class templates: the definition lives in the header.
#define VERDANT_OBJECT_TEMPLATE(Class, BaseClass, NameExpr)                     \
public:                                                                         \
    using Super = BaseClass;                                                    \
    static const ::engine::TypeInfo& StaticType() {                             \
        static const ::engine::TypeInfo* info = nullptr;                        \
        if (!info) info = &::engine::TypeRegistry::Register<Class>(NameExpr);   \
        return *info;                                                           \
    }                                                                           \
    const ::engine::TypeInfo& GetType() const override { return StaticType(); } \
    static void Describe(::engine::TypeBuilder<Class>& type);

#define VERDANT_ENUM_NAMES(Enum, ...) \
    [[maybe_unused]] static const ::engine::EnumRegistration<Enum> verdantEnumOf##Enum(#Enum, {__VA_ARGS__})
