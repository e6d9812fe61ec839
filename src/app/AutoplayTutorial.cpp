/*
 * Steers the vehicle straight to whatever the tutorial arrow points at. One helper decides whether
 * there is such a place, and both IsActive and Step go through it, so they apply the same
 * conditions.
 */
#include "app/AutoplayTutorial.h"

#include "components/LevelComponent.h"
#include "components/TutorialArrowComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "framework/GameData.h"

namespace {

// Both the arrow and its target must be active in the hierarchy. A target that is the level's own
// transform gives null, which leaves the controls to another goal.
engine::Transform* ArrowTarget(const AutoplayView& view) {
    TutorialArrowComponent* arrow = view.game ? view.game->tutorialArrowComponent.Get() : nullptr;
    if (!arrow || !arrow->GetGameObject()->IsActiveInHierarchy()) return nullptr;
    engine::Transform* target = arrow->Target();
    if (!target || !target->GetGameObject()->IsActiveInHierarchy()) return nullptr;
    const LevelComponent* level = view.game->levelComponent.Get();
    if (level && target == level->GetTransform()) return nullptr;
    return target;
}

}  // namespace

bool FollowArrowGoal::IsActive(const AutoplayView& view) { return view.vehicle && ArrowTarget(view); }

AutoplayAction FollowArrowGoal::Step(const AutoplayView& view) {
    engine::Transform* target = ArrowTarget(view);
    AutoplayAction action;
    if (!target) return action;
    // Only a change of target counts, so going to A, then B, then A again gives 3. The stored
    // pointer is compared and not dereferenced.
    if (target != lastTarget) {
        lastTarget = target;
        ++targetsFollowed;
    }
    const engine::Vector3 to = target->GetPosition() - view.position;
    const engine::Vector2 flat(to.x, to.z);
    // Within 0.3 units the stick is released, which lets the vehicle stand on the spot and avoids
    // normalizing a near-zero vector.
    if (glm::length(flat) > 0.3f) action.stick = glm::normalize(flat);
    return action;
}

std::string FollowArrowGoal::Summary() const {
    return "followed the tutorial arrow to " + std::to_string(targetsFollowed) + " place" +
           (targetsFollowed == 1 ? "" : "s");
}
