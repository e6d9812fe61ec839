/*
 * Carries values between JSON objects and C++ objects through the load and save functions
 * registered with each class. Both loading functions share LoadEach, which goes by the keys given,
 * and they differ only in the pointer each field is loaded through. The first problem is reported
 * on the caller's reader and ends the load, with the earlier fields already set.
 */
#include "engine/data/FieldLoading.h"

#include <functional>

#include "engine/types/FieldReaders.h"
#include "engine/data/ContentRules.h"
#include "engine/data/DataReader.h"
#include "engine/data/JsonFile.h"

namespace engine {

namespace {

std::string FieldList(const TypeInfo& info) {
    std::string names;
    for (const FieldInfo* f : info.AllFields()) {
        if (!f->load) continue;
        if (!names.empty()) names += ", ";
        names += f->name;
    }
    return names.empty() ? "it has none" : "its fields are " + names;
}

// `selfFor` gives the pointer a field's load function writes through. A field whose key is absent
// keeps the value it had.
void LoadEach(const TypeInfo& info, const std::function<void*(const FieldInfo&)>& selfFor, const nlohmann::json& values,
              FieldReader& reader, const std::set<std::string>& ignoredKeys) {
    if (!values.is_object()) detail::WrongType(reader, "object", values);
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (ignoredKeys.count(it.key())) continue;
        PathSegment at(reader, it.key());
        const FieldInfo* field = info.FindField(it.key());
        if (!field)
            reader.Fail("class " + info.Name() + " has no field \"" + it.key() + "\" (" + FieldList(info) + ")");
        if (!field->load)
            reader.Fail("field \"" + field->name + "\" of class " + field->owner->Name() +
                        " cannot be set from a data file");
        try {
            // The rules see the raw JSON first, so a value they refuse is never written to the
            // object.
            CheckFieldRules(*field, it.value(), reader);
            field->load(selfFor(*field), it.value(), reader);
        } catch (const nlohmann::json::exception& e) {
            // A field reader that asked the JSON library for what the value
            // is not: its message, at this field.
            reader.Fail(JsonProblem(e));
        }
    }
}

}  // namespace

// Hands the same `self` to every field, inherited ones included, so the pointer must suit them
// all.
void LoadFields(const TypeInfo& info, void* self, const nlohmann::json& object, FieldReader& reader,
                const std::set<std::string>& ignoredKeys) {
    LoadEach(
        info, [self](const FieldInfo&) { return self; }, object, reader, ignoredKeys);
}

void LoadObjectFields(Object& object, const nlohmann::json& values, FieldReader& reader,
                      const std::set<std::string>& ignoredKeys) {
    LoadEach(
        object.GetType(), [&object](const FieldInfo& f) { return f.owner->Self(&object); }, values, reader,
        ignoredKeys);
}

nlohmann::json SaveFields(const TypeInfo& info, const void* self) {
    nlohmann::json out = nlohmann::json::object();
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = &info; t; t = t->Base()) chain.push_back(t);
    // Base class fields first, as a reader of the file expects.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->DeclaredFields())
            if (f.save) out[f.name] = f.save(self);
    return out;
}

}  // namespace engine
