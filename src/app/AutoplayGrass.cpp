/*
 * Two goals keep rolls moving from the factory to the bare points of the level. One claims the
 * controls when the vehicle is empty and keeps them through the drive and the wait on the pad,
 * while the other asks for them as long as something is carried and points are left to fill. Both
 * judge the load by the item count of the vehicle's stack and steer straight at a target on the
 * ground plane. Their Step methods lean on checks made in IsActive, so IsActive has to have
 * returned true in the same frame.
 */
#include "app/AutoplayGrass.h"

#include <cmath>
#include <limits>

#include "components/CylinderComponent.h"
#include "components/FactoryComponent.h"
#include "components/GrassPointComponent.h"
#include "components/LevelComponent.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "framework/GameData.h"

namespace {

engine::Vector2 Flat(engine::Vector3 v) { return {v.x, v.z}; }

// Null without a vehicle, so both IsActive methods test the result before reading a count.
StackComponent* Carried(const AutoplayView& view) { return view.vehicle ? view.vehicle->StackComponent() : nullptr; }

// The middle of the factory's zone on the ground.
bool PadCentre(const FactoryComponent& factory, engine::Vector3& at) {
    // The collider's centre is in the factory's local space and has to be transformed to the
    // world. Without a collider `at` stays unset and the caller must not use it.
    const auto* zone = factory.GetGameObject()->GetComponent<engine::BoxCollider>();
    if (!zone) return false;
    at = factory.GetTransform()->TransformPoint(zone->GetCenter());
    return true;
}

AutoplayAction Toward(engine::Vector3 from, engine::Vector3 to) {
    AutoplayAction action;
    const engine::Vector2 d = Flat(to - from);
    // Normalizing a zero vector would give NaN, so a target right underneath releases the stick
    // instead.
    if (glm::length(d) > 1e-4f) action.stick = glm::normalize(d);
    return action;
}

}  // namespace

// ---- FetchRollsGoal ----

bool FetchRollsGoal::IsActive(const AutoplayView& view) {
    StackComponent* carried = Carried(view);
    FactoryComponent* factory = view.game ? view.game->factoryComponent.Get() : nullptr;
    if (!carried || !factory || !factory->StackComponent()) return false;
    // Being empty only starts a trip. Once `fetching` is set, the first rolls loaded don't end it;
    // Step clears it when the wait on the pad is over.
    if (!fetching && carried->ItemsCount() == 0 && view.game->canMove) {
        fetching = true;
        // A negative value means the pad has not been reached on this trip; Step stamps the
        // arrival time over it.
        waitedSince = -1.0f;
        ++trips;
    }
    return fetching;
}

AutoplayAction FetchRollsGoal::Step(const AutoplayView& view) {
    StackComponent* carried = Carried(view);
    FactoryComponent* factory = view.game->factoryComponent.Get();
    engine::Vector3 pad;
    if (!PadCentre(*factory, pad)) {
        fetching = false;
        return {};
    }
    const float away = glm::length(Flat(pad - view.position));
    if (away > 0.8f) return Toward(view.position, pad);
    // On the pad: the hand-over runs; wait for it.
    if (waitedSince < 0.0f) waitedSince = view.time;
    // Rolls made while it waits go straight to the vehicle; a short wait
    // for them beats a trip with a light load.
    const bool full = carried->ItemsCount() >= carried->Capacity();
    // An empty vehicle waits without limit. For example, arriving at 20 s with a capacity of 10,
    // it leaves at once with 10 rolls, just after 28 s with 3, and stays on with none.
    if (full || (carried->ItemsCount() > 0 && view.time - waitedSince > kMaxWaitSeconds)) fetching = false;
    return {};
}

std::string FetchRollsGoal::Summary() const {
    return std::to_string(trips) + " trip" + (trips == 1 ? "" : "s") + " to the factory";
}

// ---- LayGrassGoal ----

bool LayGrassGoal::PassedOver(const GrassPointComponent& point, float now) const {
    // Expired entries may still be in the list, so the time is compared here; they are erased when
    // the next target is given up.
    for (const GivenUp& g : passedOver)
        if (g.point.Get() == &point && now < g.until) return true;
    return false;
}

GrassPointComponent* LayGrassGoal::PickTarget(const AutoplayView& view, engine::Vector3 from,
                                              engine::Vector3 facing) const {
    LevelComponent* level = view.game ? view.game->levelComponent.Get() : nullptr;
    if (!level) return nullptr;
    // A facing with no ground component falls back to +z, which keeps the dot product below
    // defined.
    const engine::Vector2 ahead =
        glm::length(Flat(facing)) > 1e-4f ? glm::normalize(Flat(facing)) : engine::Vector2(0, 1);
    GrassPointComponent* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (const auto& [key, ref] : level->Points()) {
        GrassPointComponent* point = ref.Get();
        if (!point || point->Filled() || PassedOver(*point, view.time)) continue;
        const engine::Vector2 d = Flat(point->GetTransform()->GetPosition() - from);
        const float distance = glm::length(d);
        // Behind the roller or off to the side costs a turn: about the way
        // a half circle adds to the drive.
        const float turn = distance > 1e-4f ? 1.0f - glm::dot(d / distance, ahead) : 0.0f;
        // `turn` runs from 0 straight ahead through 1 at the side to 2 behind. A point 3 units
        // ahead therefore costs 3, while one only 1 unit behind costs 1 + 2.5 * 2 = 6 and loses.
        const float cost = distance + 2.5f * turn;
        if (cost < bestCost) {
            bestCost = cost;
            best = point;
        }
    }
    return best;
}

bool LayGrassGoal::IsActive(const AutoplayView& view) {
    StackComponent* carried = Carried(view);
    if (!carried || carried->ItemsCount() == 0 || !view.game->canMove) return false;
    LevelComponent* level = view.game->levelComponent.Get();
    if (!level) return false;
    if (laidAtStart < 0) laidAtStart = level->FilledPoints();
    return level->FilledPoints() < level->TotalPoints();
}

AutoplayAction LayGrassGoal::Step(const AutoplayView& view) {
    CylinderComponent* roller = view.vehicle->CylinderComponent();
    // Distances and steering start from the roller, since it is the roller that has to pass over
    // the point; the vehicle's position stands in when there is none.
    const engine::Vector3 tool = roller ? roller->GetTransform()->GetPosition() : view.position;
    const engine::Vector3 facing = view.vehicle->GetTransform()->Forward();
    GrassPointComponent* point = target.Get();
    const bool stale = point && view.time - targetSince > kGiveUpSeconds;
    if (!point || point->Filled() || stale) {
        // A target filled just as its time ran out counts as laid, not as given up.
        if (point && point->Filled()) ++laid;
        if (stale && !point->Filled()) {
            ++givenUp;
            std::erase_if(passedOver, [&](const GivenUp& g) { return !g.point || view.time >= g.until; });
            // This has to come before PickTarget, which would otherwise choose the same point
            // again. A target given up at 30 s is left alone until 90 s.
            passedOver.push_back({target, view.time + kPassOverSeconds});
        }
        point = PickTarget(view, tool, facing);
        target = point;
        targetSince = view.time;
    }
    // Bare points may remain that are all passed over for now; the stick is then released until
    // one of them expires.
    if (!point) return {};
    return Toward(tool, point->GetTransform()->GetPosition());
}

std::string LayGrassGoal::Summary() const {
    return "rolled over " + std::to_string(laid) + " targeted bare points" +
           (givenUp ? " (" + std::to_string(givenUp) + " given up)" : "");
}
