/*
 * Turns source ids into indexes for the copy records, and counts components as if the recorded
 * copies were already whole object trees.
 */
#include "engine/scene/TemplateCopies.h"

#include "engine/scene/GameObject.h"

namespace engine {

VERDANT_DEFINE(TemplateCopies) {}

uint32_t TemplateCopies::SourceIndex(const std::string& id) {
    for (size_t i = 0; i < sourceIds.size(); ++i)
        if (sourceIds[i] == id) return static_cast<uint32_t>(i);
    sourceIds.push_back(id);
    // Keeps sources in step with sourceIds, so one index serves both; the new entry starts empty.
    sources.emplace_back();
    return static_cast<uint32_t>(sourceIds.size() - 1);
}

size_t TemplateCopies::CountInTree(const GameObject& root, const TypeInfo& type) {
    size_t count = 0;
    for (const auto& c : root.Components()) {
        if (c->GetType().IsSubclassOf(type)) ++count;
        if (&c->GetType() != &StaticType()) continue;
        const auto& held = static_cast<const TemplateCopies&>(*c);
        // Counts a source's tree once and reuses the total: 3 copies of a source with 2 matches
        // add 6. An empty source adds 0.
        std::vector<size_t> perSource(held.sources.size(), 0);
        for (size_t i = 0; i < held.sources.size(); ++i)
            if (const GameObject* source = held.sources[i].Get()) perSource[i] = CountInTree(*source, type);
        for (const Copy& copy : held.copies) count += perSource[copy.source];
    }
    for (const Transform* child : root.GetTransform()->Children()) count += CountInTree(*child->GetGameObject(), type);
    return count;
}

}  // namespace engine
