#pragma once

#include "engine/scene/Component.h"

// The tutorial arrow that points the player to the next goal; it starts hidden.
// The loading system finds it by class and hands it to GameData.
class TutorialArrowComponent : public engine::Component {
    VERDANT_OBJECT(TutorialArrowComponent, engine::Component)

    TutorialArrowComponent() = default;
    TutorialArrowComponent(const TutorialArrowComponent& other) = default;
};
