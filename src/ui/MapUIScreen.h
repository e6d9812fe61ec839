#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "components/MapButtonComponent.h"
#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/types/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "framework/UIScreen.h"

// A level button of the map window: the level it stands for and its view.
struct MapButton {
    VERDANT_VALUE(MapButton)

    int32_t MapIndex = 0;
    engine::Ref<::MapButtonComponent> MapButtonComponent;
};

// The map window: a panel that pops in by scale, with one button per level
// and a close button. A press on a level button is reported as the level's
// index; the map system decides which buttons can be pressed and fills them.
class MapUIScreen : public UIScreen {
    VERDANT_OBJECT(MapUIScreen, UIScreen)

    MapUIScreen() = default;
    // A copy has the settings, not the subscribers.
    MapUIScreen(const MapUIScreen& other);

    // Presses on the level buttons raise OnClickAction, the close button
    // hides the window, and the window starts closed.
    void Subscribe() override;

    // Opens the screen and scales the panel in over animDuration.
    void Show();
    // Scales the panel out (over animDuration when `needAnim`), then closes
    // the screen and calls `callback`. Without a duration it is closed before
    // this returns.
    void Hide(bool needAnim, std::function<void()> callback = {});

    const std::vector<MapButton>& MapButtons() const { return mapButtons; }
    // The panel is showing or growing: not closed and not shrinking.
    bool IsShown() const { return IsOpen() && !hiding; }

    engine::Ref<engine::GameObject> upgradesWindow;
    std::vector<MapButton> mapButtons;
    engine::Ref<engine::Button> closeButton;
    float animDuration = 0.25f;

    engine::Event<int32_t> OnClickAction;

private:
    bool hiding = false;
};
