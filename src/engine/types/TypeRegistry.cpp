/*
 * Keeps the process-wide tables of class descriptions and enum member names, and answers lookups
 * on them. Descriptions enter through Add, which files one TypeInfo under its name and its C++
 * type; the lookup methods then start at a class and climb the base links, so a derived
 * declaration is met before a base one. The detail functions at the end build the load and save
 * callbacks for fields that refer to objects, handing id resolution to the FieldReader.
 */
#include "engine/types/TypeRegistry.h"

#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "engine/log/Log.h"
#include "engine/types/FieldReaders.h"

namespace engine {

namespace {

// types owns the descriptions; both maps hold plain pointers into it. Growing the vector moves
// only the unique_ptrs, so those pointers and the references handed out stay good.
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

// Built on first call, because VERDANT_DEFINE registers classes from static initialisers, whose
// order across source files is not fixed.
Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

struct EnumEntry {
    std::string name;
    EnumRegistry::Members members;
};

std::unordered_map<std::type_index, EnumEntry>& GetEnums() {
    static std::unordered_map<std::type_index, EnumEntry> enums;
    return enums;
}

}  // namespace

// Compares addresses, which works because a class is described by a single TypeInfo. A class
// counts as a subclass of itself.
bool TypeInfo::IsSubclassOf(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// A base field with the same name as a derived one is listed too, after it. The pointers lead into
// the fields vectors, so those must not grow while a result is in use.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields) out.push_back(&f);
    return out;
}

// The nearest declaration wins: if both a class and its base declare "speed", the class's own is
// returned. Null means that no class in the chain has it.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const FieldInfo* TypeInfo::FindStaticField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->staticFields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const PropertyInfo* TypeInfo::FindProperty(std::string_view propertyName, bool isStatic) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& p : isStatic ? t->staticProperties : t->properties)
            if (p.name == propertyName) return &p;
    return nullptr;
}

// Static and instance methods share one list, so the flag has to match as well as the name.
// Parameters are not compared: among equal names in one class, the first declared is returned.
const MethodInfo* TypeInfo::FindMethod(std::string_view methodName, bool isStatic) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.name == methodName && m.isStatic == isStatic) return &m;
    return nullptr;
}

// Does not climb to the bases, unlike the lookups above; the list itself has to include what
// intermediate bases override.
bool TypeInfo::Overrides(std::string_view callback) const {
    for (auto& name : overrides)
        if (name == callback) return true;
    return false;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    Registry& r = GetRegistry();
    if (r.byName.count(info->name)) {
        // Two classes with one short name would make data files ambiguous.
        // A fault of the program itself, found while types register at start-up.
        Log::Error("type registry: class name '{}' registered twice", info->name);
        std::abort();
    }
    // Taken before the move below, which leaves info null.
    TypeInfo* raw = info.get();
    r.byName[raw->name] = raw;
    r.byType[raw->cppType] = raw;
    r.types.push_back(std::move(info));
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& r = GetRegistry();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& r = GetRegistry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& t : GetRegistry().types) out.push_back(t.get());
    return out;
}

void EnumRegistry::Add(std::type_index type, std::string name, Members members) {
    // Adding a type again replaces its earlier entry.
    GetEnums()[type] = EnumEntry{std::move(name), std::move(members)};
}

const EnumRegistry::Members* EnumRegistry::Find(std::type_index type) {
    auto& e = GetEnums();
    auto it = e.find(type);
    return it == e.end() ? nullptr : &it->second.members;
}

const std::string* EnumRegistry::TypeName(std::type_index type) {
    auto& e = GetEnums();
    auto it = e.find(type);
    return it == e.end() ? nullptr : &it->second.name;
}

namespace detail {

std::string JsonKind(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "an integer";
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::string:
            return "text";
        // The size helps when a list has the wrong length: [1, 2, 3] reads "an array of 3".
        case nlohmann::json::value_t::array:
            return "an array of " + std::to_string(value.size());
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

void WrongType(FieldReader& reader, const char* expected, const nlohmann::json& value) {
    reader.Fail(std::string("expected ") + expected + ", found " + JsonKind(value));
    std::abort();  // Fail does not return; gcc does not take that from a virtual call
}

void LoadReference(const nlohmann::json& j, FieldReader& reader, const TypeInfo& target,
                   std::function<void(Object*)> assign) {
    // Null needs no lookup, so it is assigned at once; an id has to wait until the file's objects
    // exist.
    if (j.is_null()) {
        assign(nullptr);
        return;
    }
    if (!j.is_string()) WrongType(reader, kReferenceName, j);
    reader.ResolveLater(j.get<std::string>(), target, std::move(assign));
}

nlohmann::json SaveReference(const Object* target) {
    if (!target) return nullptr;
    std::string text = std::to_string(target->InstanceId());
    // An instance id of 42 is written as "#42".
    text.insert(text.begin(), '#');
    return text;
}

decltype(FieldInfo::load) ReferenceLoad(const TypeInfo& target, std::function<void(void* self, Object* value)> assign) {
    // target is captured by reference and must outlive the callback. The inner function copies
    // assign, since one field's loader runs for many objects, and keeps the bare self pointer, so
    // that object must still exist when the id is resolved.
    return [&target, assign = std::move(assign)](void* self, const nlohmann::json& j, FieldReader& reader) {
        LoadReference(j, reader, target, [self, assign](Object* value) { assign(self, value); });
    };
}

decltype(FieldInfo::save) ReferenceSave(std::function<const Object*(const void* self)> get) {
    return [get = std::move(get)](const void* self) { return SaveReference(get(self)); };
}

}  // namespace detail

}  // namespace engine
