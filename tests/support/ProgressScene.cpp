#include "support/ProgressScene.h"

#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace progress_test {

VERDANT_DEFINE(LevelInPlaceSystem) { GameSystem::DescribeCallbacks(type); }

// The record is prepared before the level is published, so GameData never receives this level
// while the record still lacks its prepared values.
void LevelInPlaceSystem::OnInit() {
    if (prepare) prepare(*player);
    game->levelComponent = level;
}

// MakeLevel(3, 0, 0.5f) puts points at x = 0, 1 and 2, all at y = 0.5.
LevelComponent* ProgressFixture::MakeLevel(int32_t points, int32_t index, float height) {
    engine::GameObject* root = engine::CreateGameObject("Level " + std::to_string(index));
    auto* level = root->AddComponent<LevelComponent>();
    level->index = index;
    engine::GameObject* parent = engine::CreateGameObject("Points", root->GetTransform());
    level->parentPoints = parent->GetTransform();
    for (int32_t i = 0; i < points; ++i) {
        engine::GameObject* point = engine::CreateGameObject("Point " + std::to_string(i), parent->GetTransform());
        point->GetTransform()->SetPosition({static_cast<float>(i), height, 0.0f});
        point->AddComponent<GrassPointComponent>();
    }
    // Runs last, when parentPoints is set and the point children have their components, so it
    // works on the complete level.
    level->InitLevel();
    return level;
}

// Call this before Start, which injects the HUD only if `hud` is already set.
GameUIScreen* ProgressFixture::MakeHud() {
    engine::GameObject* root = engine::CreateGameObject("HUD");
    engine::CreateGameObject("Screen", root->GetTransform());
    hud = root->AddComponent<GameUIScreen>();
    engine::GameObject* money = engine::CreateGameObject("Money", root->GetTransform());
    hud->MoneyText = money->AddComponent<engine::Text>();
    hud->MoneyParent = engine::CreateGameObject("Coins", root->GetTransform())->GetTransform();

    engine::GameObject* panelObject = engine::CreateGameObject("Panel", root->GetTransform());
    panel = panelObject->AddComponent<ProgressPanelComponent>();
    hud->ProgressPanelComponent = panel;
    slider = engine::CreateGameObject("Slider", panelObject->GetTransform())->AddComponent<engine::Slider>();
    panel->StarsSlider = slider;
    // Stars and reward icons are added in the same pass, so index i in both lists belongs to the
    // same pair.
    for (int i = 0; i < 3; ++i) {
        panel->EnableStars.emplace_back(
            engine::CreateGameObject("Star " + std::to_string(i), panelObject->GetTransform())->GetTransform());
        panel->ProgressIcons.emplace_back(
            engine::CreateGameObject("Reward " + std::to_string(i), panelObject->GetTransform())->GetTransform());
    }
    panel->message = engine::CreateGameObject("Message", panelObject->GetTransform());
    // Starts hidden, so a test can tell when the message gets shown.
    panel->message->SetActive(false);
    panel->flagPos = engine::CreateGameObject("Flag Slot", panelObject->GetTransform())->GetTransform();
    engine::GameObject* holder = engine::CreateGameObject("Money Icon", panelObject->GetTransform());
    holder->GetTransform()->SetPosition({100.0f, 1800.0f, 0.0f});
    panel->moneyHolderPos = holder->GetTransform();
    return hud;
}

// Takes the first unfilled point in the order of Points(), skipping empty references, and stops
// after one. With no bare point left, the test is marked failed but keeps running.
void ProgressFixture::LayNext(LevelComponent& level) {
    for (const auto& [key, ref] : level.Points()) {
        GrassPointComponent* point = ref.Get();
        if (!point || point->Filled()) continue;
        point->SetFilled(true);
        // The point and the record are both updated before the actions go out, so handlers see the
        // point as already laid.
        Player().levelsData->SetPointStatus(level.index, key, true);
        Game().actions.GrassInteract();
        Game().actions.FlowerCreate(point);
        Game().actions.CreateFlyingMoney(point->GetTransform());
        return;
    }
    ADD_FAILURE() << "no bare point left to lay";
}

}  // namespace progress_test
