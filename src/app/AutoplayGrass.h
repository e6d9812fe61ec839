#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "engine/scene/Object.h"

class GrassPointComponent;

// Fetches rolls: with an empty vehicle, drives onto the factory's pad and
// waits there until the vehicle is full (or, carrying something, until a
// longest wait has passed).
class FetchRollsGoal final : public AutoplayGoal {
public:
    const char* Name() const override { return "fetch rolls"; }
    bool IsActive(const AutoplayView& view) override;
    AutoplayAction Step(const AutoplayView& view) override;
    std::string Summary() const override;

    // Longest wait on the pad for a full load once something is carried.
    static constexpr float kMaxWaitSeconds = 8.0f;

private:
    bool fetching = false;
    int trips = 0;
    float waitedSince = 0.0f;
};

// Lays grass while rolls are carried: drives the roller over the bare points
// of the current level, one target at a time, preferring points ahead of the
// vehicle so it sweeps the field in long passes rather than wandering.
class LayGrassGoal final : public AutoplayGoal {
public:
    const char* Name() const override { return "lay grass"; }
    bool IsActive(const AutoplayView& view) override;
    AutoplayAction Step(const AutoplayView& view) override;
    std::string Summary() const override;

    // The bare point that is cheapest to reach from `from` facing `facing`:
    // distance plus a penalty for turning away from the way ahead; points
    // given up lately are passed over. Null when none is bare.
    GrassPointComponent* PickTarget(const AutoplayView& view, engine::Vector3 from, engine::Vector3 facing) const;

    // Seconds a target may take before it is given up for another.
    static constexpr float kGiveUpSeconds = 5.0f;
    // Seconds a given-up point is passed over: a point the vehicle cannot
    // reach (a wide roller against the factory's wall) would otherwise be
    // the nearest again at once, and the vehicle would push the wall for
    // good.
    static constexpr float kPassOverSeconds = 60.0f;

private:
    struct GivenUp {
        engine::Ref<GrassPointComponent> point;
        float until = 0.0f;
    };
    bool PassedOver(const GrassPointComponent& point, float now) const;

    std::vector<GivenUp> passedOver;
    engine::Ref<GrassPointComponent> target;
    float targetSince = 0.0f;
    int32_t laidAtStart = -1;
    int32_t laid = 0;
    int givenUp = 0;
};
