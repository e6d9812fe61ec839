#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

struct Particle {
    glm::vec3 position{0.0f};  // world space
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};
    float size = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

struct ParticleSettings {
    float duration = 5.0f;  // seconds of emission per play
    bool loop = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    glm::vec4 startColor{1.0f};
    float emissionRate = 10.0f;  // particles per second while playing
    int maxParticles = 1000;
    glm::vec3 gravity{0.0f};
    // Particles leave along the emitter's +Z within this half angle (degrees);
    // 180 sends them every way.
    float coneAngle = 25.0f;
    // Alpha falls from the start colour's to zero over a particle's life.
    bool fadeOut = true;
};

// Particles simulated on the CPU in world space; the renderer draws them as
// camera-facing quads. Storage is reserved up front: emitting and simulating
// allocate nothing.
class ParticleSystem {
public:
    explicit ParticleSystem(const ParticleSettings& settings = {}, std::uint32_t seed = 1);

    void Play();
    // Stops emitting; live particles finish unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    [[nodiscard]] bool IsPlaying() const { return playing_; }
    // Live particles or an active emission.
    [[nodiscard]] bool IsAlive() const { return playing_ || !particles_.empty(); }

    // Emits now at the emitter, regardless of playing; drops what exceeds maxParticles.
    void Emit(int count, const glm::mat4& emitterToWorld);
    // Ages, moves and emits for dt seconds from an emitter at emitterToWorld.
    void Simulate(float dt, const glm::mat4& emitterToWorld);

    void SetStartColor(const glm::vec4& color) { settings_.startColor = color; }
    [[nodiscard]] const ParticleSettings& Settings() const { return settings_; }
    [[nodiscard]] ParticleSettings& MutableSettings() { return settings_; }
    [[nodiscard]] std::span<const Particle> Particles() const { return particles_; }
    // The colour a particle is drawn with now (fade applied).
    [[nodiscard]] glm::vec4 ColorOf(const Particle& p) const;

private:
    ParticleSettings settings_;
    std::vector<Particle> particles_;
    std::minstd_rand random_;
    bool playing_ = false;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;
};

}  // namespace engine::render
