#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

// The tutorial's pointer. Given a target, it hovers over the vehicle turned
// toward the target while the vehicle is far from it, and sits on the target
// pointing down and bobbing once the vehicle is within `distanceForTarget`.
// Its +Z is the way it points. It starts hidden; the loading system finds it
// among inactive objects and hands it to GameData.
class TutorialArrowComponent : public engine::Component {
    VERDANT_OBJECT(TutorialArrowComponent, engine::Component)

    TutorialArrowComponent() = default;
    TutorialArrowComponent(const TutorialArrowComponent& other);

    void Update() override;

    // Shows the arrow and points it at `targetTransform` (none: nothing changes).
    void SetTarget(engine::Transform* targetTransform);
    // Hides the arrow and forgets the target.
    void Deactivate();
    // Keeps the arrow out of sight (it still follows its target) while a
    // close view is on: seen from there it would hang over the screen's top
    // edge, and the window shows its own hint.
    void SetHiddenByView(bool hidden);
    [[nodiscard]] bool HiddenByView() const { return hiddenByView; }

    void MoveToPlayer(bool anyway);
    void MoveToTarget(bool anyway);
    void YoYo(bool status);

    [[nodiscard]] engine::Transform* Target() const { return target.Get(); }
    [[nodiscard]] bool NearThePlayer() const { return nearThePlayer; }
    [[nodiscard]] bool Switching() const { return switchnig; }

    float distanceForTarget = 8.0f;
    float moveDuration = 0.3f;
    // How high over the target it rests; above a tall target (the factory's
    // roof) it must sit higher to be seen.
    float heightOverTarget = kOverTarget;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> playerTransform;
    bool nearThePlayer = false;
    bool switchnig = false;
    bool hiddenByView = false;

    static constexpr float kOverPlayer = 4.0f;
    static constexpr float kOverTarget = 3.0f;
    static constexpr float kBob = 0.5f;

private:
    // The vehicle's transform from GameData, or none.
    engine::Transform* FindPlayer() const;
    float DistanceToTarget() const;
};
