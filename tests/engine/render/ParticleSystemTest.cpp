/*
 * Drives a particle system by hand, with fixed time steps and no drawing, and checks the particles
 * it holds after each step. Emit adds particles at once from an emitter matrix, while Simulate
 * ages and moves them and, once Play has been called, also emits at the set rate. Settings are
 * filled in before the system is built from them. The random spread comes from a seed passed to
 * the constructor, so runs can be repeated.
 */
#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/ParticleSystem.h"

namespace engine::render {
namespace {

TEST(ParticleSystem, EmitsWithinTheConeAtStartValues) {
    ParticleSettings s;
    s.coneAngle = 30.0f;
    s.startSpeed = 2.0f;
    s.startSize = 0.5f;
    s.startColor = {1, 0.5f, 0, 1};
    ParticleSystem p(s, 42);
    // The emitter faces +X.
    const glm::mat4 emitter = glm::rotate(glm::translate(glm::mat4(1.0f), {1, 2, 3}), glm::radians(90.0f), {0, 1, 0});
    // Turning 90 degrees about Y carries local +Z to world +X, so the cone opens along the
    // emitter's local +Z.
    p.Emit(200, emitter);
    ASSERT_EQ(p.Particles().size(), 200u);
    // The cosine falls as the angle grows, so being inside the cone means a dot product of at
    // least cos 30, about 0.866. The small slack absorbs rounding.
    const float cosLimit = std::cos(glm::radians(30.0f)) - 1e-4f;
    for (const Particle& q : p.Particles()) {
        EXPECT_EQ(q.position, glm::vec3(1, 2, 3));
        EXPECT_NEAR(glm::length(q.velocity), 2.0f, 1e-4f);
        EXPECT_GE(glm::dot(glm::normalize(q.velocity), glm::vec3(1, 0, 0)), cosLimit);
        EXPECT_EQ(q.color, glm::vec4(1, 0.5f, 0, 1));
        EXPECT_FLOAT_EQ(q.size, 0.5f);
    }
}

TEST(ParticleSystem, CapsLivesAndFades) {
    ParticleSettings s;
    s.maxParticles = 10;
    s.startLifetime = 1.0f;
    s.startSpeed = 0.0f;
    s.gravity = {0, -10, 0};
    ParticleSystem p(s);
    p.Emit(25, glm::mat4(1.0f));
    EXPECT_EQ(p.Particles().size(), 10u) << "capped";
    p.Simulate(0.5f, glm::mat4(1.0f));
    ASSERT_EQ(p.Particles().size(), 10u);
    // Half of the one-second lifetime has passed, so half of the alpha is left.
    EXPECT_NEAR(p.ColorOf(p.Particles()[0]).a, 0.5f, 1e-5f);
    EXPECT_LT(p.Particles()[0].position.y, 0.0f) << "gravity pulls";
    // The age is now 0.5 + 0.6 = 1.1 seconds, past the lifetime of 1.
    p.Simulate(0.6f, glm::mat4(1.0f));
    EXPECT_TRUE(p.Particles().empty()) << "past their lifetime";
    EXPECT_FALSE(p.IsAlive());
}

TEST(ParticleSystem, PlayEmitsAtTheRateForTheDuration) {
    ParticleSettings s;
    s.emissionRate = 20.0f;
    s.loop = false;
    s.duration = 1.0f;
    s.startLifetime = 100.0f;
    ParticleSystem p(s);
    p.Simulate(0.5f, glm::mat4(1.0f));
    EXPECT_TRUE(p.Particles().empty()) << "nothing before Play";
    p.Play();
    // The steps add up to 1.5 seconds, but emission ends after 1, giving 20 particles. The
    // lifetime of 100 seconds keeps any from dying, and the margin of 1 covers rounding in the
    // summed steps.
    for (int i = 0; i < 150; ++i) p.Simulate(0.01f, glm::mat4(1.0f));
    EXPECT_NEAR(static_cast<int>(p.Particles().size()), 20, 1);
    EXPECT_FALSE(p.IsPlaying()) << "a one-shot stops after its duration";
    // Passing true also removes the particles that are still alive.
    p.Stop(true);
    EXPECT_TRUE(p.Particles().empty());
}

TEST(ParticleSystem, SameSeedSameParticles) {
    ParticleSystem a({}, 9), b({}, 9), c({}, 10);
    a.Emit(5, glm::mat4(1.0f));
    b.Emit(5, glm::mat4(1.0f));
    c.Emit(5, glm::mat4(1.0f));
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(a.Particles()[i].velocity, b.Particles()[i].velocity);
    EXPECT_NE(a.Particles()[0].velocity, c.Particles()[0].velocity);
}

}  // namespace
}  // namespace engine::render
