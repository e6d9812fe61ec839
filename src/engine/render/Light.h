#pragma once

#include <span>

#include "engine/scene/EnabledList.h"
#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class LightType : uint8_t { Directional };

// A directional light: it shines along its object's +Z. The render module
// lights the scene with the first enabled light (in enable order); with none
// the renderer's default light stands in. Ambient light comes with it.
class Light : public Component {
    VERDANT_OBJECT(Light, Component)

    Light() = default;
    Light(const Light& other);
    ~Light() override;

    // Enabled lights on active objects, in the order they were enabled.
    static std::span<Light* const> AllEnabled();

    LightType GetLightType() const { return lightType; }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    float GetIntensity() const { return intensity; }
    void SetIntensity(float value) { intensity = value; }
    Color GetAmbientColor() const { return ambientColor; }
    void SetAmbientColor(Color value) { ambientColor = value; }
    // 0: casts no shadows; 1: its shadows get no sunlight at all.
    float GetShadowStrength() const { return shadowStrength; }
    void SetShadowStrength(float value) { shadowStrength = value; }

    // The light as the renderer takes it, facing where its object faces now.
    render::DirectionalLight Data() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Unregister();

    LightType lightType = LightType::Directional;
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    Color ambientColor{0.4f, 0.4f, 0.45f, 1.0f};
    float shadowStrength = 0.0f;
    EnabledList<Light, true>::Entry enabledEntry;
};

}  // namespace engine
