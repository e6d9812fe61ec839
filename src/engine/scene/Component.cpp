/*
 * Decides when switching a component on or off reaches the engine: the flag is stored in every
 * case, the callbacks wait for a woken component on an active object.
 */
#include "engine/scene/Component.h"

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectName.h"

namespace engine {

VERDANT_DEFINE(Component) {}

std::string ObjectName(const Component& c) {
    return c.GetGameObject() ? "'" + c.GetGameObject()->GetName() + "'" : "(no object)";
}

Transform* Component::GetTransform() const { return gameObject ? gameObject->GetTransform() : nullptr; }

bool Component::IsActiveAndEnabled() const { return enabled && gameObject && gameObject->IsActiveInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (gameObject) gameObject->GetTransform()->NoteStructureChange();
    if (!gameObject || !gameObject->IsActiveInHierarchy() || !awoken) return;
    Engine& engine = Engine::Current();
    // Disabling is passed on only while enabledState is set, so OnDisable stays paired with an
    // earlier OnEnable.
    if (value)
        engine.Enable(*this);
    else if (enabledState)
        engine.Disable(*this);
}

}  // namespace engine
