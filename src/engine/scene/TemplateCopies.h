#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;

// Children of a template's prototype that are plain copies of another
// template (nothing but their name and pose written), kept as records
// instead of objects: a level's thousands of points cost a few dozen bytes
// each in its prototype instead of whole object trees. Cloning the prototype
// (Engine::CloneInto) makes each copy whole in its place among the children;
// the component itself is never cloned. Only the data loader makes one, for
// copies of templates that hold no copies themselves, so a copy can never
// contain itself.
class TemplateCopies final : public Component {
    VERDANT_OBJECT(TemplateCopies, Component)

    // Not default-constructible: a data file cannot name it as a component.
    struct Made {};
    explicit TemplateCopies(Made) {}
    TemplateCopies(const TemplateCopies&) = delete;

    // What a copy writes over its template's root: the fields flagged in
    // `written`, the others keep the template's.
    struct Copy {
        enum Written : uint8_t { kName = 1, kPosition = 2, kRotation = 4, kScale = 8 };
        std::string name;
        Vector3 position{0.0f};
        Quaternion rotation = IdentityRotation();
        Vector3 scale{1.0f};
        uint32_t slot = 0;    // place among the owner's children once made whole
        uint32_t source = 0;  // into Sources()
        uint8_t written = 0;
    };

    // The prototype each copy is made from; set once the templates are built.
    std::vector<Ref<GameObject>>& Sources() { return sources; }
    const std::vector<Ref<GameObject>>& Sources() const { return sources; }
    // By slot, rising.
    const std::vector<Copy>& Copies() const { return copies; }

    // `slot` must be above every slot added before.
    void Add(Copy copy, uint32_t source) {
        copy.source = source;
        copies.push_back(std::move(copy));
    }
    // Gives back the room the list grew into while it was filled.
    void Trim() { copies.shrink_to_fit(); }
    // Adds `id` to the sources (once) and gives its index.
    uint32_t SourceIndex(const std::string& id);
    const std::vector<std::string>& SourceIds() const { return sourceIds; }

    // Components of `type` under `root` (itself included, inactive ones too),
    // counting those the copies will have once made whole.
    static size_t CountInTree(const GameObject& root, const TypeInfo& type);

private:
    std::vector<Ref<GameObject>> sources;
    std::vector<std::string> sourceIds;
    std::vector<Copy> copies;
};

}  // namespace engine
