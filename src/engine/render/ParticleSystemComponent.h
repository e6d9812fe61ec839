#pragma once

#include <cstdint>
#include <span>

#include "engine/scene/EnabledList.h"
#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

// A simple CPU particle effect at its object: particles leave along the
// object's +Z and live in world space (moving the emitter leaves them
// behind). The fields are the settings the effect starts with at wake-up;
// change a running effect through System(). Simulated in Update with the
// scaled frame time; drawn by the render module while enabled on an active
// object, with `material` or the default soft dot.
class ParticleSystemComponent : public Component {
    VERDANT_OBJECT(ParticleSystemComponent, Component)

    ParticleSystemComponent() = default;
    ParticleSystemComponent(const ParticleSystemComponent& other);
    ~ParticleSystemComponent() override;

    static std::span<ParticleSystemComponent* const> AllEnabled();

    void Play() { system.Play(); }
    // Stops emitting; live particles finish unless `clear`.
    void Stop(bool clear = false) { system.Stop(clear); }
    bool IsPlaying() const { return system.IsPlaying(); }
    bool IsAlive() const { return system.IsAlive(); }
    // Colour of particles emitted from now on.
    void SetStartColor(Color value);
    Color GetStartColor() const { return startColor; }

    render::ParticleSystem& System() { return system; }
    const render::ParticleSystem& System() const { return system; }
    const Ref<MaterialAsset>& GetMaterialAsset() const { return material; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The settings the fields describe.
    render::ParticleSettings Settings() const;

private:
    void Unregister();

    float duration = 5.0f;
    bool loop = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor{1.0f};
    float emissionRate = 10.0f;
    int maxParticles = 1000;
    Vector3 gravity{0.0f};
    float coneAngle = 25.0f;
    bool fadeOut = true;
    bool playOnAwake = true;
    // 0: one derived from the component, so runs repeat without touching the
    // game's random sequence.
    uint32_t seed = 0;
    Ref<MaterialAsset> material;

    render::ParticleSystem system;
    EnabledList<ParticleSystemComponent>::Entry enabledEntry;
};

}  // namespace engine
