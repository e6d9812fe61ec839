#pragma once

#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "framework/DebugPanelContent.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

// Builds the debug inspector's content from the live game, read-only: the
// records of every data drawer (PlayerData, GameData, ...) field by field
// through the type registry, and the scene trees with names, active flags
// and components. Works without any graphics.
class DebugPanel {
public:
    // Refills `into` from the engine's live scenes, reusing its storage.
    static void Collect(engine::Engine& engine, DebugPanelContent& into);

    // The registered fields of `object`'s class, base classes' first, each
    // as text: plain values as JSON, references as the objects they point
    // at ("'Vehicle' (PlayerComponent)", "none"). Fields the registry cannot
    // write out read "(not shown)".
    static void DescribeFields(const engine::Object& object, std::vector<InspectorField>& into);

    // How a referenced object reads in a field value.
    static std::string ReferenceText(const engine::Object* object);

    static void CollectScene(const engine::Scene& scene, InspectorScene& into);
};
