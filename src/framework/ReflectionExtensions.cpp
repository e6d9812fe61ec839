/*
 * Finds registered members by name and runs their getter, method or constructor, with values
 * carried in std::any. Static members are invoked with a null object, instance members with a
 * pointer obtained from TypeInfo::Self. Methods are chosen through FindCallable, which compares
 * argument types exactly, and constructors through the same ArgumentsFit test. Look-ups that find
 * nothing suitable return an empty result before anything is invoked.
 */
#include "framework/ReflectionExtensions.h"

namespace ReflectionExtensions {

namespace {

// No conversions are tried: an int does not fit an int64_t or float parameter, and a string
// literal, held as const char*, does not fit std::string.
bool ArgumentsFit(const std::vector<std::type_index>& types, const std::vector<std::any>& args) {
    if (types.size() != args.size()) return false;
    for (size_t i = 0; i < types.size(); ++i)
        if (std::type_index(args[i].type()) != types[i]) return false;
    return true;
}

std::vector<std::type_index> TypesOf(const std::vector<std::any>& args) {
    std::vector<std::type_index> out;
    out.reserve(args.size());
    for (auto& a : args) out.emplace_back(a.type());
    return out;
}

// Each class of the chain, most derived first: a method of one name may be
// registered in several with different parameters.
const engine::MethodInfo* FindCallable(const engine::TypeInfo& type, std::string_view name, bool isStatic,
                                       const std::vector<std::any>& args) {
    // Suppose C derives from B and B from A, with F(int) in B and F(std::string) in A. A call on C
    // with a string first gets B's F, which does not fit; the inner loop moves t from C to B, and
    // the loop step then goes on to A, whose F fits.
    for (const engine::TypeInfo* t = &type; t; t = t->Base()) {
        const engine::MethodInfo* m = t->FindMethod(name, isStatic);
        // The search already covered the bases of t, so nothing further up can match either.
        if (!m) return nullptr;
        if (ArgumentsFit(m->parameterTypes, args)) return m;
        // FindMethod searched upwards from t; continue above the class that
        // declared the candidate that did not fit.
        while (t->Base() && t->Base()->FindMethod(name, isStatic) == m) t = t->Base();
    }
    return nullptr;
}

}  // namespace

const engine::FieldInfo* GetFieldRecursive(const engine::TypeInfo& type, std::string_view field, bool isStatic) {
    return isStatic ? type.FindStaticField(field) : type.FindField(field);
}

const engine::PropertyInfo* GetPropertyRecursive(const engine::TypeInfo& type, std::string_view property,
                                                 bool isStatic) {
    return type.FindProperty(property, isStatic);
}

std::optional<std::any> FetchField(const engine::TypeInfo& type, std::string_view field) {
    const engine::FieldInfo* f = GetFieldRecursive(type, field, true);
    // A field registered without a getter gives the same empty result as an unknown name.
    if (!f || !f->get) return std::nullopt;
    return f->get(nullptr);
}

std::optional<std::any> FetchField(const engine::Object& obj, std::string_view field) {
    const engine::FieldInfo* f = GetFieldRecursive(obj.GetType(), field, false);
    if (!f || !f->get) return std::nullopt;
    // The getter expects a pointer to the class that registered the field. That base part may lie
    // at another address than obj, so Self of the owner supplies it.
    return f->get(f->owner->Self(&obj));
}

std::optional<std::any> FetchProperty(const engine::TypeInfo& type, std::string_view property) {
    const engine::PropertyInfo* p = GetPropertyRecursive(type, property, true);
    if (!p || !p->get) return std::nullopt;
    return p->get(nullptr);
}

std::optional<std::any> FetchProperty(const engine::Object& obj, std::string_view property) {
    const engine::TypeInfo& type = obj.GetType();
    // The property's class is found with it so `self` points at that class.
    for (const engine::TypeInfo* t = &type; t; t = t->Base()) {
        const engine::PropertyInfo* p = t->FindProperty(property, false);
        if (!p) return std::nullopt;
        // Climbs while the base still yields the very same PropertyInfo, which ends at the
        // declaring class. A property of the same name registered again lower down is a different
        // entry and stops the climb there.
        const engine::TypeInfo* owner = t;
        while (owner->Base() && owner->Base()->FindProperty(property, false) == p) owner = owner->Base();
        if (!p->get) return std::nullopt;
        return p->get(owner->Self(&obj));
    }
    return std::nullopt;
}

std::optional<std::any> CallMethod(const engine::TypeInfo& type, std::string_view method,
                                   const std::vector<std::any>& parameters) {
    const engine::MethodInfo* m = FindCallable(type, method, true, parameters);
    if (!m) return std::nullopt;
    return m->call(nullptr, parameters);
}

std::optional<std::any> CallMethod(engine::Object& obj, std::string_view method,
                                   const std::vector<std::any>& parameters) {
    const engine::TypeInfo& type = obj.GetType();
    const engine::MethodInfo* m = FindCallable(type, method, false, parameters);
    if (!m) return std::nullopt;
    const engine::TypeInfo* owner = &type;
    while (owner->Base() && owner->Base()->FindMethod(method, false) == m) owner = owner->Base();
    return m->call(owner->Self(&obj), parameters);
}

std::shared_ptr<void> CreateInstance(const engine::TypeInfo& type, const std::vector<std::any>& parameters) {
    // The types come from the values themselves, so the fit test in the other overload holds here
    // by construction.
    return CreateInstance(type, TypesOf(parameters), parameters);
}

std::shared_ptr<void> CreateInstance(const engine::TypeInfo& type, const std::vector<std::type_index>& parameterTypes,
                                     const std::vector<std::any>& parameters) {
    // Types and values arrive separately and may disagree; checking first keeps create from
    // receiving arguments its constructor does not take.
    if (!ArgumentsFit(parameterTypes, parameters)) return nullptr;
    for (const engine::ConstructorInfo& c : type.Constructors())
        if (c.parameterTypes == parameterTypes) return c.create(parameters);
    return nullptr;
}

}  // namespace ReflectionExtensions
