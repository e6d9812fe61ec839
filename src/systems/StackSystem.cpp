/*
 * Passes the state of the vehicle's stack on to the rest of the game. OnInit prepares the stack
 * and subscribes; after that each stack change runs UpdateValues, which derives everything from
 * the current item count, and a stack upgrade first raises the capacity and then runs the same
 * refresh.
 */
#include "systems/StackSystem.h"

#include "components/CylinderComponent.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "drawing/GrassController.h"
#include "engine/log/Log.h"

VERDANT_DEFINE(StackSystem) { GameSystem::DescribeCallbacks(type); }

namespace {

// Folds a missing game, vehicle or stack into one null, so callers have a single pointer to test.
StackComponent* VehicleStack(GameData* game) {
    PlayerComponent* vehicle = game ? game->playerComponent.Get() : nullptr;
    return vehicle ? vehicle->StackComponent() : nullptr;
}

}  // namespace

void StackSystem::OnInit() {
    StackComponent* stack = VehicleStack(game.Get());
    if (!stack) {
        engine::Log::Error("StackSystem: the vehicle has no stack; rolls cannot be carried");
        return;
    }
    stack->InitStack();
    subscriptions.Add(stack->OnStackChanged.Subscribe([this] { UpdateValues(); }));
    subscriptions.Add(game->actions.OnUpgraded.Subscribe([this](EUpgrade type) { StackUpgraded(type); }));
    // The slider's maximum is set before UpdateValues writes its value, so the load is shown
    // against the real capacity.
    if (GameUIScreen* hud = screen.Get())
        if (engine::Slider* slider = hud->CapacitySlider.Get())
            slider->SetMaxValue(static_cast<float>(stack->Capacity()));
    UpdateValues();
}

void StackSystem::UpdateValues() {
    StackComponent* stack = VehicleStack(game.Get());
    if (!stack) return;
    const int32_t n = stack->ItemsCount();
    game->canDraw = n > 0;
    if (GameUIScreen* hud = screen.Get()) {
        if (engine::Slider* slider = hud->CapacitySlider.Get()) slider->SetValue(static_cast<float>(n));
        hud->ShowCapacity(n, stack->Capacity());
    }
    if (GrassController* controller = game->grassController.Get()) controller->SetCanDrawStatus(game->canDraw);
    // A stack was found above, which proves that playerComponent is set; it is therefore used here
    // without a test.
    if (CylinderComponent* roller = game->playerComponent->CylinderComponent())
        for (const auto& effect : roller->Effects())
            if (engine::GameObject* object = effect.Get()) object->SetActive(n > 0);
    // The modifier is reset at zero load and otherwise left as it stands.
    if (n == 0) game->complexityModifier = 1.0f;
}

void StackSystem::StackUpgraded(EUpgrade type) {
    if (type != EUpgrade::PlayerStack) return;
    StackComponent* stack = VehicleStack(game.Get());
    if (!stack) return;
    // The stack grows first, because the slider's maximum and the text below read the new
    // capacity.
    stack->IncreaseStack();
    if (GameUIScreen* hud = screen.Get())
        if (engine::Slider* slider = hud->CapacitySlider.Get())
            slider->SetMaxValue(static_cast<float>(stack->Capacity()));
    UpdateValues();
    engine::Log::Info("Player Capacity: {}", stack->Capacity());
}
