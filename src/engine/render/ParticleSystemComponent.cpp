/*
 * Ties a particle simulation to a scene object. The named fields are gathered by Settings(), Awake
 * builds the simulation from them, and Update steps it with the object's world matrix. Enabling
 * and disabling only moves the component in and out of a shared list, which the render module
 * walks to find what to draw. The simulation itself survives being disabled, so its live particles
 * are still there when the component is enabled again.
 */
#include "engine/render/ParticleSystemComponent.h"

#include <vector>

#include "engine/types/FieldReaders.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

VERDANT_DEFINE(ParticleSystemComponent) {
    type.Field("duration", &ParticleSystemComponent::duration)
        .Field("loop", &ParticleSystemComponent::loop)
        .Field("startLifetime", &ParticleSystemComponent::startLifetime)
        .Field("startSpeed", &ParticleSystemComponent::startSpeed)
        .Field("startSize", &ParticleSystemComponent::startSize)
        .Field("startColor", &ParticleSystemComponent::startColor)
        .Field("emissionRate", &ParticleSystemComponent::emissionRate)
        .Field("maxParticles", &ParticleSystemComponent::maxParticles)
        .Field("gravity", &ParticleSystemComponent::gravity)
        .Field("coneAngle", &ParticleSystemComponent::coneAngle)
        .Field("fadeOut", &ParticleSystemComponent::fadeOut)
        .Field("playOnAwake", &ParticleSystemComponent::playOnAwake)
        .Field("seed", &ParticleSystemComponent::seed)
        .Field("material", &ParticleSystemComponent::material);
}

// Leaves out system and enabledEntry on purpose: the copy starts with an empty simulation and
// outside the enabled list, and gets its own through Awake and OnEnable. A new field has to be
// added here as well, or copies silently fall back to its default.
ParticleSystemComponent::ParticleSystemComponent(const ParticleSystemComponent& other)
    : Component(other),
      duration(other.duration),
      loop(other.loop),
      startLifetime(other.startLifetime),
      startSpeed(other.startSpeed),
      startSize(other.startSize),
      startColor(other.startColor),
      emissionRate(other.emissionRate),
      maxParticles(other.maxParticles),
      gravity(other.gravity),
      coneAngle(other.coneAngle),
      fadeOut(other.fadeOut),
      playOnAwake(other.playOnAwake),
      seed(other.seed),
      material(other.material) {}

// Leaves the list here too, so that a component destroyed while enabled is not left behind in it
// as a dangling pointer.
ParticleSystemComponent::~ParticleSystemComponent() { Unregister(); }

std::span<ParticleSystemComponent* const> ParticleSystemComponent::AllEnabled() {
    return EnabledList<ParticleSystemComponent>::All();
}

// A setting missed here keeps the default of ParticleSettings, whatever the field says.
render::ParticleSettings ParticleSystemComponent::Settings() const {
    render::ParticleSettings s;
    s.duration = duration;
    s.loop = loop;
    s.startLifetime = startLifetime;
    s.startSpeed = startSpeed;
    s.startSize = startSize;
    s.startColor = startColor;
    s.emissionRate = emissionRate;
    s.maxParticles = maxParticles;
    s.gravity = gravity;
    s.coneAngle = coneAngle;
    s.fadeOut = fadeOut;
    return s;
}

// Sets both copies: the field, for GetStartColor and a later Awake, and the running simulation.
void ParticleSystemComponent::SetStartColor(Color value) {
    startColor = value;
    system.SetStartColor(value);
}

void ParticleSystemComponent::Awake() {
    // The product is cut to its low 32 bits and the lowest bit set, so a derived seed is never 0:
    // instance id 2 gives 1013904226, then 1013904227. A seed given in the field is used
    // unchanged.
    const uint32_t s = seed != 0 ? seed : static_cast<uint32_t>(InstanceId() * 2654435761u) | 1u;
    // Replaces the whole simulation, so a Play() made before Awake is lost.
    system = render::ParticleSystem(Settings(), s);
    if (playOnAwake) system.Play();
}

void ParticleSystemComponent::OnEnable() { enabledEntry.Join(this); }

void ParticleSystemComponent::OnDisable() { Unregister(); }

void ParticleSystemComponent::Unregister() { enabledEntry.Leave(); }

void ParticleSystemComponent::Update() { system.Simulate(Time::DeltaTime(), GetTransform()->LocalToWorldMatrix()); }

}  // namespace engine
