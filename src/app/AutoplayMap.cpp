/*
 * Takes the vehicle to the map zone and taps the button of the following level once the current
 * one has two stars saved. Whether there is a level to go to is worked out afresh each frame from
 * the saved stars and the number of map buttons. The index of the level the tap was made on is
 * remembered, which keeps the goal quiet until the level in play changes.
 */
#include "app/AutoplayMap.h"

#include "components/LevelComponent.h"
#include "components/MapButtonComponent.h"
#include "components/MapComponent.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "framework/Bootstrap.h"
#include "framework/GameData.h"
#include "framework/PlayerData.h"

namespace {

// Within this distance of the zone's middle the vehicle is well inside it.
constexpr float kOnZone = 0.8f;

// A zone without a box collider is aimed at by its own origin, so a position is always delivered.
bool ZoneCentre(const MapComponent& zone, engine::Vector3& at) {
    const auto* box = zone.GetGameObject()->GetComponent<engine::BoxCollider>();
    at = zone.GetTransform()->TransformPoint(box ? box->GetCenter() : engine::Vector3(0.0f));
    return true;
}

}  // namespace

MapUIScreen* ChooseNextLevelGoal::Window() {
    if (!window) window = engine::Ref<MapUIScreen>(engine::FindObjectOfType<MapUIScreen>(true));
    return window.Get();
}

int32_t ChooseNextLevelGoal::NextUnlockedLevel(const AutoplayView& view, const MapUIScreen* map) {
    Bootstrap* bootstrap = Bootstrap::Instance();
    PlayerData* player = bootstrap ? bootstrap->GetPlayerData() : nullptr;
    const LevelComponent* level = view.game ? view.game->levelComponent.Get() : nullptr;
    if (!player || !level || !map) return -1;
    const int32_t next = level->index + 1;
    // Level indices start at 0 and index the buttons directly. With 3 buttons, level 2 gives next
    // = 3 and there is nowhere further to go.
    if (next >= static_cast<int32_t>(map->MapButtons().size())) return -1;
    return player->levelsData->GetStars(level->index) >= 2 ? next : -1;
}

bool ChooseNextLevelGoal::IsActive(const AutoplayView& view) {
    if (!view.vehicle || !view.game || !view.game->mapComponent) return false;
    const int32_t next = NextUnlockedLevel(view, Window());
    // Pressed and the change is under way: nothing for the stick to do.
    if (pressedFor >= 0 && next == pressedFor + 1) return false;
    // Reaching a level without two stars yet clears the memory of the last tap, so the goal is
    // ready for the next change.
    if (next < 0) pressedFor = -1;
    return next >= 0;
}

AutoplayAction ChooseNextLevelGoal::Step(const AutoplayView& view) {
    AutoplayAction action;
    MapUIScreen* map = Window();
    const int32_t next = NextUnlockedLevel(view, map);
    engine::Vector3 zone;
    ZoneCentre(*view.game->mapComponent.Get(), zone);
    const engine::Vector2 to(zone.x - view.position.x, zone.z - view.position.z);
    // While the window is hidden, the vehicle drives to the zone's middle and then stands there
    // with the stick released.
    if (!map->IsShown()) {
        if (glm::length(to) > kOnZone) action.stick = glm::normalize(to);
        return action;
    }
    // Waits for the panel to have popped in, as a person would.
    const engine::GameObject* panel = map->upgradesWindow.Get();
    if (panel && panel->GetTransform()->GetLocalScale().x < 0.99f) return action;
    // IsActive returning true this frame means the map exists and `next` is within its buttons, so
    // neither is checked again.
    MapButtonComponent* button = map->MapButtons()[static_cast<size_t>(next)].MapButtonComponent.Get();
    if (!button || !button->Button || !button->Button->IsInteractable()) return action;
    action.press = button->Button.Get();
    // Stores the index of the level being left. After choosing level 1 from level 0 this is 0, and
    // IsActive stays false as long as the next level still comes out as 1.
    pressedFor = next - 1;
    ++levelsChosen;
    // The log counts levels from 1: next = 1 reads as level 1 holding two stars and level 2 being
    // chosen.
    engine::Log::Info("autoplay: level {} holds two stars; choosing level {} on the map", next, next + 1);
    return action;
}

std::string ChooseNextLevelGoal::Summary() const {
    return std::to_string(levelsChosen) + " level" + (levelsChosen == 1 ? "" : "s") + " chosen on the map";
}
