#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/Definitions.h"
#include "engine/data/IdScope.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class ReferenceTable;
class Scene;
class TemplateCopies;
class Transform;

// A template: as written (its root object and the file it came from) until
// the content is built, then its built prototype alone (the definitions are
// dropped; copies are cloned from the prototype).
struct TemplateSource {
    const ObjectDefinition* definition = nullptr;
    const std::string* file = nullptr;
    Ref<GameObject> prototype;
};
using TemplateLibrary = std::unordered_map<std::string, TemplateSource>;

// Builds GameObjects and their components from definitions into a storage
// scene (nothing is woken). References are left in the ReferenceTable, each
// tagged with its scope: the file's own ids for objects written in the file,
// a fresh scope for every copy of a template, so that references inside a
// copy point into that copy. Every id is checked against the global ones
// (assets and templates). Throws DataException.
class ObjectBuilder {
public:
    ObjectBuilder(const TemplateLibrary& templates, const IdScope& global, ReferenceTable& references)
        : templates(templates), global(global), references(references) {}

    // The file's objects as roots of `scene`, in file order.
    void BuildFile(const FileDefinition& file, Scene& scene);
    // A fresh copy of a template as a root of `scene`.
    // Children that are plain copies of a template holding no copies itself
    // (nothing but a name and a pose written) are kept as records on their
    // parent (TemplateCopies) rather than built: cloning makes them whole.
    GameObject* BuildTemplate(const std::string& id, Scene& scene);

    // Points the records of plain template copies (TemplateCopies) at their
    // prototypes; once every template is built, before the checks.
    void ResolveCopies();

    // Runs the object checks (ContentRules.h) on every component built so
    // far that is still there, at its place; after the references are resolved.
    void CheckLoaded() const;

private:
    GameObject* BuildObject(const ObjectDefinition& def, const std::string& file, Scene& scene, Transform* parent,
                            IdScope& scope, const std::string* ownTemplateId);
    GameObject* Expand(const std::string& id, const std::string& file, const std::string& place, Scene& scene,
                       Transform* parent);
    void BuildComponent(const ComponentDefinition& def, const std::string& file, GameObject& object, IdScope& scope);
    void RegisterId(IdScope& scope, const std::string& id, Object& target, const std::string& file,
                    const std::string& place, bool ownTemplateRoot);

    bool IsPlainCopy(const ObjectDefinition& def);
    bool HoldsCopies(const ObjectDefinition& def) const;

    const TemplateLibrary& templates;
    const IdScope& global;
    ReferenceTable& references;
    std::vector<std::string> expanding;            // templates being copied, outermost first
    bool compactCopies = false;                    // building templates
    std::unordered_map<std::string, bool> leaves;  // template id: holds no copies
    std::vector<Ref<TemplateCopies>> compacted;
    struct Built {
        Ref<Component> component;
        const std::string* file;
        std::string place;
    };
    std::vector<Built> built;
};

}  // namespace engine
