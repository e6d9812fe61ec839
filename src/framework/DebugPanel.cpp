/*
 * Turns live engine objects into the plain text and numbers that the inspector draws. Collect
 * looks for data drawers among the live objects and describes the record of each, then
 * CollectScene flattens the active and the persistent scene into node lists tagged with depth.
 * Records, nodes and fields share one filling pattern: a counter overwrites old entries in place,
 * the vector grows only when the counter reaches its end, and the surplus is cut off afterwards.
 * Since entries are reused, every member has to be written on each pass, or text from an earlier
 * frame would show.
 */
#include "framework/DebugPanel.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/types/TypeRegistry.h"
#include "framework/IDataDrawer.h"

namespace {

// Counts the parents up to the root: a root gives 0, a child of its child gives 2.
int DepthOf(const engine::GameObject& object) {
    int depth = 0;
    for (const engine::Transform* t = object.GetTransform()->GetParent(); t; t = t->GetParent()) ++depth;
    return depth;
}

void DescribeRecord(const IDataDrawer& drawer, const engine::Component& component, InspectorRecord& into) {
    const engine::Object* record = drawer.DrawnData();
    into.present = record != nullptr;
    into.title = component.GetGameObject()->GetName();
    if (record) {
        into.title += " (";
        into.title += record->GetType().Name();
        into.title += ")";
        drawer.DescribeData(into.fields);
    } else {
        // The reused entry may have described a held record last time, so its old fields must go.
        into.fields.clear();
    }
}

}  // namespace

void IDataDrawer::DescribeData(std::vector<InspectorField>& into) const {
    if (const engine::Object* record = DrawnData())
        DebugPanel::DescribeFields(*record, into);
    else
        into.clear();
}

void DebugPanel::Collect(engine::Engine& engine, DebugPanelContent& into) {
    size_t records = 0;
    engine.ForEachLiveObject(true, [&](engine::GameObject& object) {
        for (auto& component : object.Components()) {
            // A drawer inherits IDataDrawer beside Component, so this casts across the hierarchy
            // by run-time class. One object can carry several drawers, each with its own record.
            const auto* drawer = dynamic_cast<const IDataDrawer*>(component.get());
            if (!drawer) continue;
            if (records == into.records.size()) into.records.emplace_back();
            DescribeRecord(*drawer, *component, into.records[records++]);
        }
        return true;
    });
    into.records.resize(records);

    into.scenes.resize(2);
    CollectScene(engine.ActiveScene(), into.scenes[0]);
    CollectScene(engine.PersistentScene(), into.scenes[1]);
    // Comes after CollectScene, which would otherwise overwrite this heading with the scene's own
    // name.
    into.scenes[1].name = "Kept across scene loads";
}

void DebugPanel::CollectScene(const engine::Scene& scene, InspectorScene& into) {
    into.name = scene.GetName();
    size_t count = 0;
    scene.ForEachObject(true, [&](engine::GameObject& object) {
        if (count == into.nodes.size()) into.nodes.emplace_back();
        // The reference holds for the whole callback because the vector grows only before it is
        // taken.
        InspectorNode& node = into.nodes[count++];
        node.instanceId = object.InstanceId();
        node.depth = DepthOf(object);
        node.name = object.GetName();
        node.activeSelf = object.IsActiveSelf();
        node.activeInHierarchy = object.IsActiveInHierarchy();
        node.components.clear();
        for (auto& component : object.Components()) {
            if (!node.components.empty()) node.components += ", ";
            node.components += component->GetType().Name();
        }
        return true;
    });
    into.nodes.resize(count);
}

void DebugPanel::DescribeFields(const engine::Object& object, std::vector<InspectorField>& into) {
    std::vector<const engine::TypeInfo*> chain;
    // Gathered from the object's own class upwards and then read in reverse: for C derived from B
    // derived from A, the chain C, B, A is listed as A, B, C.
    for (const engine::TypeInfo* t = &object.GetType(); t; t = t->Base()) chain.push_back(t);
    size_t count = 0;
    for (auto type = chain.rbegin(); type != chain.rend(); ++type) {
        // Fetched anew for each class, because a base part can lie at another address than the
        // whole object and the accessors below work on this pointer.
        const void* self = (*type)->Self(&object);
        for (const engine::FieldInfo& field : (*type)->DeclaredFields()) {
            if (count == into.size()) into.emplace_back();
            InspectorField& out = into[count++];
            out.name = field.name;
            // References are tested first, so one that also has a `save` reads as its target and
            // not as JSON. A list holding an object named Car and a null reads "['Car', none]"; an
            // empty list reads "[]".
            if (field.refTarget && field.getRefs) {
                const std::vector<engine::Object*> targets = field.getRefs(self);
                if (field.isRefList) {
                    out.value = "[";
                    for (size_t i = 0; i < targets.size(); ++i) {
                        if (i > 0) out.value += ", ";
                        out.value += ReferenceText(targets[i]);
                    }
                    out.value += "]";
                } else {
                    out.value = ReferenceText(targets.empty() ? nullptr : targets.front());
                }
            } else if (field.save) {
                out.value = field.save(self).dump();
            } else {
                out.value = "(not shown)";
            }
        }
    }
    into.resize(count);
}

// A component without an owner gives just its class in brackets. Anything that is neither a game
// object nor a component falls through to class and id, such as "GameData #12" for id 12.
std::string DebugPanel::ReferenceText(const engine::Object* object) {
    if (!object) return "none";
    if (const auto* go = dynamic_cast<const engine::GameObject*>(object)) return "'" + go->GetName() + "'";
    if (const auto* component = dynamic_cast<const engine::Component*>(object)) {
        const engine::GameObject* owner = component->GetGameObject();
        return (owner ? "'" + owner->GetName() + "' (" : std::string("(")) + object->GetType().Name() + ")";
    }
    return object->GetType().Name() + " #" + std::to_string(object->InstanceId());
}
