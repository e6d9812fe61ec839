/*
 * Gives the steps access to the game's record and its arrow without null checks of their own
 * around PointAt and HideArrow. The objects are looked up anew on each call, from Bootstrap to
 * GameData to the arrow, and an absent link makes the call do nothing.
 */
#include "tutorial/GameTutorialStep.h"

#include "components/TutorialArrowComponent.h"
#include "framework/Bootstrap.h"
#include "services/Analytics.h"

VERDANT_DEFINE(GameTutorialStep) {}

GameData* GameTutorialStep::Game() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    return bootstrap ? bootstrap->GetGameData() : nullptr;
}

TutorialArrowComponent* GameTutorialStep::Arrow() {
    GameData* game = Game();
    return game ? game->tutorialArrowComponent.Get() : nullptr;
}

void GameTutorialStep::PointAt(engine::Transform* place) {
    if (TutorialArrowComponent* arrow = Arrow()) arrow->SetTarget(place);
}

void GameTutorialStep::HideArrow() {
    if (TutorialArrowComponent* arrow = Arrow()) arrow->Deactivate();
}

// A step configured without an event name sends nothing.
void GameTutorialStep::SendEvent(const std::string& name) {
    if (!name.empty()) Analytics::SendDesignEvent(name, 0.0f);
}
