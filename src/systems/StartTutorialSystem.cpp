/*
 * Begins the tutorial found in the scene at initialisation; without one, nothing happens.
 */
#include "systems/StartTutorialSystem.h"

#include "engine/Engine.h"
#include "tutorial/TutorialSystem.h"

VERDANT_DEFINE(StartTutorialSystem) {}

void StartTutorialSystem::OnInit() {
    if (TutorialSystem* tutorial = engine::FindObjectOfType<TutorialSystem>()) tutorial->Begin();
}
