/*
 * Turns definitions into objects by recursion: BuildObject makes one object with its components
 * and children, and calls Expand where the definition names a template, which in turn builds that
 * template's root through BuildObject or clones its prototype. Ids are registered along the way,
 * while references wait in the shared ReferenceTable. Building also fills two lists for later
 * steps: `compacted` for ResolveCopies and `built` for CheckLoaded.
 */
#include "engine/data/ObjectBuilder.h"

#include "engine/data/ContentRules.h"

#include <algorithm>
#include "engine/core/Assert.h"

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateCopies.h"
#include "engine/data/DataError.h"
#include "engine/data/DataReader.h"
#include "engine/data/FieldLoading.h"
#include "engine/data/ReferenceTable.h"

namespace engine {

namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& place, const std::string& problem) {
    throw DataException(DataError{file, place, problem});
}

}  // namespace

void ObjectBuilder::BuildFile(const FileDefinition& file, Scene& scene) {
    VERDANT_ASSERT(!scene.IsLive(), "data files are built into a storage scene");
    // One scope serves the whole file, so an id must be unique across all its objects, and any of
    // them can refer to any other.
    IdScope& scope = references.NewScope();
    for (const ObjectDefinition& def : file.objects) BuildObject(def, file.file, scene, nullptr, scope, nullptr);
}

GameObject* ObjectBuilder::BuildTemplate(const std::string& id, Scene& scene) {
    VERDANT_ASSERT(!scene.IsLive(), "templates are built into a storage scene");
    auto it = templates.find(id);
    VERDANT_ASSERT(it != templates.end(), "BuildTemplate is given the id of a loaded template");
    VERDANT_ASSERT(it->second.definition, "templates are built from their definitions");
    compactCopies = true;
    GameObject* root = Expand(id, *it->second.file, it->second.definition->place, scene, nullptr);
    compactCopies = false;
    return root;
}

// `file` and `place` say where the copy was asked for and serve the error messages; the template's
// own content is built under the file it was written in.
GameObject* ObjectBuilder::Expand(const std::string& id, const std::string& file, const std::string& place,
                                  Scene& scene, Transform* parent) {
    auto it = templates.find(id);
    if (it == templates.end()) Fail(file, place, "no template has id \"" + id + "\"");
    if (!it->second.definition) {
        const GameObject* prototype = it->second.prototype.Get();
        if (!prototype) Fail(file, place, "template \"" + id + "\" no longer exists");
        return Engine::CloneInto(*prototype, scene, parent);
    }
    // `expanding` holds the templates now being built, outermost first. If a contains b and b
    // contains a, the list is [a, b] when a comes up again, and the message shows "a -> b -> a"
    // instead of the recursion running on without end.
    if (std::find(expanding.begin(), expanding.end(), id) != expanding.end()) {
        std::string chain;
        for (const std::string& t : expanding) chain += t + " -> ";
        Fail(file, place, "template \"" + id + "\" would contain itself (" + chain + id + ")");
    }
    expanding.push_back(id);
    IdScope& inner = references.NewScope();
    // Passing `&id` marks this object as the template's root, which may carry the template's own
    // id although that id is a global one.
    GameObject* root = BuildObject(*it->second.definition, *it->second.file, scene, parent, inner, &id);
    expanding.pop_back();
    return root;
}

GameObject* ObjectBuilder::BuildObject(const ObjectDefinition& def, const std::string& file, Scene& scene,
                                       Transform* parent, IdScope& scope, const std::string* ownTemplateId) {
    GameObject* object = nullptr;
    if (!def.templateId.empty()) {
        object = Expand(def.templateId, file, def.place + ".template", scene, parent);
    } else {
        object = scene.CreateGameObject(def.id.empty() ? "GameObject" : def.id, parent);
    }
    // On a template copy these replace only what the definition wrote; everything else stays as
    // the template made it.
    if (def.name) object->SetName(*def.name);
    if (def.tag) object->SetTag(*def.tag);
    if (def.layer) object->SetLayer(*def.layer);
    if (def.active) object->SetActive(*def.active);
    Transform* transform = object->GetTransform();
    if (def.position) transform->SetLocalPosition(*def.position);
    if (def.rotation) transform->SetLocalRotation(*def.rotation);
    if (def.scale) transform->SetLocalScale(*def.scale);
    // The id goes into the scope of whoever wrote this definition, not into the inner scope of a
    // copy, so the surrounding objects can refer to the copy's root by it.
    if (!def.id.empty()) RegisterId(scope, def.id, *object, file, def.place, ownTemplateId && *ownTemplateId == def.id);
    for (const ComponentDefinition& c : def.components) BuildComponent(c, file, *object, scope);
    TemplateCopies* copies = nullptr;
    for (const ObjectDefinition& child : def.children) {
        if (!IsPlainCopy(child)) {
            BuildObject(child, file, scene, transform, scope, nullptr);
            continue;
        }
        // The object may already have records when it is itself a copy of a template; the new ones
        // join them.
        if (!copies) copies = object->GetComponent<TemplateCopies>();
        if (!copies) {
            copies = static_cast<TemplateCopies*>(
                object->AddComponent(std::make_unique<TemplateCopies>(TemplateCopies::Made{})));
            compacted.emplace_back(copies);
        }
        using Copy = TemplateCopies::Copy;
        Copy copy;
        if (child.name) {
            copy.name = *child.name;
            // The `written` bits tell a value given in the file from a default one in the record.
            copy.written |= Copy::kName;
        }
        if (child.position) {
            copy.position = *child.position;
            copy.written |= Copy::kPosition;
        }
        if (child.rotation) {
            copy.rotation = glm::normalize(*child.rotation);
            copy.written |= Copy::kRotation;
        }
        if (child.scale) {
            copy.scale = *child.scale;
            copy.written |= Copy::kScale;
        }
        // The index the copy would have among the children had it been built. With children built,
        // plain, built, plain, the second gets 1 + 0 = 1 and the fourth 2 + 1 = 3, so file order
        // is kept.
        copy.slot = static_cast<uint32_t>(transform->ChildCount()) + static_cast<uint32_t>(copies->Copies().size());
        copies->Add(std::move(copy), copies->SourceIndex(child.templateId));
    }
    return object;
}

bool ObjectBuilder::IsPlainCopy(const ObjectDefinition& def) {
    // A record holds only a name and a pose, so a child with anything more is built in full.
    if (!compactCopies || def.templateId.empty() || !def.id.empty() || def.tag || def.layer || def.active ||
        !def.components.empty() || !def.children.empty())
        return false;
    auto it = templates.find(def.templateId);
    // A missing template is Expand's to report.
    if (it == templates.end() || !it->second.definition) return false;
    auto [leaf, fresh] = leaves.try_emplace(def.templateId, false);
    // Worked out once per template and remembered. A template that contains itself holds a copy,
    // so it is never a leaf, and its child goes on to Expand, which reports the cycle.
    if (fresh) leaf->second = !HoldsCopies(*it->second.definition);
    return leaf->second;
}

// Looks only at what is written and does not follow template ids, so it ends even for templates
// that contain each other.
bool ObjectBuilder::HoldsCopies(const ObjectDefinition& def) const {
    if (!def.templateId.empty()) return true;
    for (const ObjectDefinition& child : def.children)
        if (HoldsCopies(child)) return true;
    return false;
}

void ObjectBuilder::ResolveCopies() {
    for (const Ref<TemplateCopies>& ref : compacted) {
        TemplateCopies* copies = ref.Get();
        if (!copies) continue;
        copies->Trim();
        for (size_t i = 0; i < copies->SourceIds().size(); ++i) {
            // Source ids and sources run in parallel by index. An id that is missing or names no
            // GameObject leaves a null source.
            const IdEntry* entry = global.Find(copies->SourceIds()[i]);
            copies->Sources()[i] = Ref<GameObject>(entry ? dynamic_cast<GameObject*>(entry->target.Get()) : nullptr);
        }
    }
    compacted.clear();
}

void ObjectBuilder::BuildComponent(const ComponentDefinition& def, const std::string& file, GameObject& object,
                                   IdScope& scope) {
    Component* component = object.AddComponent(*def.type);
    VERDANT_ASSERT(component, "the parser admits only creatable component classes");
    if (!def.id.empty()) RegisterId(scope, def.id, *component, file, def.place, false);
    DataReader reader(file);
    // References are deferred with this scope, so an id in a template copy is looked up within
    // that copy first.
    reader.SetReferences(&references, &scope);
    PathSegment at(reader, def.place);
    LoadObjectFields(*component, *def.values, reader, {"class", "id"});
    // Only the address of the file name is kept, so the string must outlive CheckLoaded.
    built.push_back(Built{Ref<Component>(component), &file, def.place});
}

void ObjectBuilder::CheckLoaded() const {
    for (const Built& entry : built) {
        const Component* component = entry.component.Get();
        if (!component) continue;
        DataReader reader(*entry.file);
        PathSegment at(reader, entry.place);
        RunObjectChecks(*component, reader);
    }
}

void ObjectBuilder::RegisterId(IdScope& scope, const std::string& id, Object& target, const std::string& file,
                               const std::string& place, bool ownTemplateRoot) {
    if (!ownTemplateRoot) {
        // References look in their own scope before the global one, so a local id equal to a
        // global one would hide it. A template's root is exempt, as the global entry it would meet
        // is its own.
        if (const IdEntry* taken = global.Find(id))
            Fail(file, place + ".id", "the id \"" + id + "\" is already given at " + taken->Where(file));
    }
    if (const IdEntry* taken = scope.Add(id, IdEntry{Ref<Object>(&target), file, place}))
        Fail(file, place + ".id", "the id \"" + id + "\" is already given at " + taken->Where(file));
}

}  // namespace engine
