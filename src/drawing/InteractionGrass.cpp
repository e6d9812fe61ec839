/*
 * On each Update, copies the positions of the listed objects into a fixed buffer and hands the
 * filled part to the renderer's global shader values.
 */
#include "drawing/InteractionGrass.h"

#include <span>

#include "engine/types/FieldReaders.h"
#include "engine/scene/Transform.h"
#include "engine/render/RenderModule.h"

VERDANT_DEFINE(InteractionGrass) { type.Field("objects", &InteractionGrass::objects); }

InteractionGrass::InteractionGrass(const InteractionGrass& other) : engine::Component(other), objects(other.objects) {}

void InteractionGrass::Update() {
    if (objects.empty()) return;
    size_t count = 0;
    for (const auto& object : objects) {
        // The buffer's size is the limit: with one slot the first reference that resolves wins,
        // and null ones before it are skipped without using the slot up.
        if (count == positions.size()) break;
        engine::GameObject* target = object.Get();
        if (!target) continue;
        const engine::Vector3 p = target->GetTransform()->GetPosition();
        positions[count++] = engine::Vector4(p, 0.0f);
    }
    engine::RenderModule* module = engine::RenderModule::Current();
    if (count == 0 || !module) return;
    auto& globals = module->GetRenderer().Globals();
    globals.SetFloat("_PositionArray", static_cast<float>(count));
    globals.SetVectorArray("_Positions", std::span<const engine::Vector4>(positions.data(), count));
}
