/*
 * Simulates particles in a flat array: a step ages and moves the live ones, drops the expired and
 * then emits new ones in a cone around the emitter's Z axis. Stopping ends timed emission but not
 * the simulation, so Simulate must still be called for the remaining particles to finish. Timed
 * and direct emission share Emit, which enforces the particle limit.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace engine::render {
namespace {
// Falls back when the column is almost zero, as with an emitter scaled to nothing, where the
// division would give NaN.
glm::vec3 AxisOr(const glm::vec4& column, const glm::vec3& fallback) {
    const glm::vec3 axis(column);
    const float length = glm::length(axis);
    return length > 1e-8f ? axis / length : fallback;
}
}  // namespace

ParticleSystem::ParticleSystem(const ParticleSettings& settings, std::uint32_t seed)
    : settings_(settings), random_(seed == 0 ? 1u : seed) {
    particles_.reserve(static_cast<std::size_t>(std::max(0, settings_.maxParticles)));
}

// Restarts the emission clock only from a stopped state; calling it during a run changes nothing.
void ParticleSystem::Play() {
    if (!playing_) {
        time_ = 0.0f;
        emitDebt_ = 0.0f;
    }
    playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count, const glm::mat4& emitterToWorld) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const glm::vec3 origin(emitterToWorld[3]);
    const glm::vec3 forward = AxisOr(emitterToWorld[2], {0.0f, 0.0f, 1.0f});
    const glm::vec3 right = AxisOr(emitterToWorld[0], {1.0f, 0.0f, 0.0f});
    const glm::vec3 up = glm::cross(forward, right);
    // The cosine is drawn evenly between cosMax and 1: an angle of 180 gives -1 and the whole
    // sphere, 0 gives 1 and straight ahead.
    const float cosMax = std::cos(glm::radians(std::clamp(settings_.coneAngle, 0.0f, 180.0f)));
    for (int i = 0; i < count; ++i) {
        if (particles_.size() >= static_cast<std::size_t>(std::max(0, settings_.maxParticles))) return;
        // Uniform over the spherical cap around forward.
        const float cosT = 1.0f - unit(random_) * (1.0f - cosMax);
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = unit(random_) * 6.2831853f;
        const glm::vec3 dir = forward * cosT + (right * std::cos(phi) + up * std::sin(phi)) * sinT;
        Particle p;
        p.position = origin;
        p.velocity = dir * settings_.startSpeed;
        p.color = settings_.startColor;
        p.size = settings_.startSize;
        // The floor keeps age / lifetime in ColorOf defined.
        p.lifetime = std::max(1e-4f, settings_.startLifetime);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt, const glm::mat4& emitterToWorld) {
    if (dt <= 0.0f) return;
    // Age and move; dead particles are swapped out (order is not kept).
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // i stays put, so the particle moved into this slot is aged in this step too.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += settings_.gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) return;
    float emitTime = dt;
    // A step that crosses the end emits for the remainder only: duration 5, time_ 4.9 and dt 0.25
    // give 0.1 s.
    if (!settings_.loop) emitTime = std::clamp(settings_.duration - time_, 0.0f, dt);
    time_ += dt;
    // Carries fractions between steps: at 10 per second and dt 0.04 the debt runs 0.4, 0.8, 1.2,
    // so the third step emits one and keeps 0.2.
    emitDebt_ += emitTime * std::max(0.0f, settings_.emissionRate);
    const int whole = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(whole);
    Emit(whole, emitterToWorld);
    if (!settings_.loop && time_ >= settings_.duration) playing_ = false;
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
    if (!settings_.fadeOut) return p.color;
    return {p.color.r, p.color.g, p.color.b, p.color.a * (1.0f - p.age / p.lifetime)};
}

}  // namespace engine::render
