#pragma once

// Small helpers shared by the physics tests: a report copied out of a step
// together with the step it came from.

#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace verdant::test {

struct SteppedReport {
    int step = 0;
    engine::physics::ContactReport report;
};

// Steps `world` `steps` times by dt and returns every report with its step.
template <typename World>
std::vector<SteppedReport> StepAndCollect(World& world, int steps, float dt = 0.02f) {
    std::vector<SteppedReport> out;
    for (int s = 0; s < steps; ++s) {
        for (const engine::physics::ContactReport& r : world.Step(dt)) {
            out.push_back({s, r});
        }
    }
    return out;
}

// True if the report names the colliders with these two users, either way round.
inline bool Involves(const engine::physics::ContactReport& r, std::uint64_t userX, std::uint64_t userY) {
    return (r.colliderUserA == userX && r.colliderUserB == userY) ||
           (r.colliderUserA == userY && r.colliderUserB == userX);
}

}  // namespace verdant::test
