/*
 * Opens and closes the map window and turns presses on its level buttons into OnClickAction.
 * Subscribe wires the buttons and leaves the window closed; Show and Hide then animate the panel's
 * scale, each killing the tween of the other first. The hiding flag covers the time between the
 * start of a shrink and the Close at its end, when the screen is still open but no longer counts
 * as shown.
 */
#include "ui/MapUIScreen.h"

#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(MapButton) {
    type.Field("MapIndex", &MapButton::MapIndex).Field("MapButtonComponent", &MapButton::MapButtonComponent);
}

VERDANT_DEFINE(MapUIScreen) {
    type.Field("upgradesWindow", &MapUIScreen::upgradesWindow)
        .Field("mapButtons", &MapUIScreen::mapButtons)
        .Field("closeButton", &MapUIScreen::closeButton)
        .Field("animDuration", &MapUIScreen::animDuration)
        .Method("Show", &MapUIScreen::Show);
}

MapUIScreen::MapUIScreen(const MapUIScreen& other)
    : UIScreen(other),
      upgradesWindow(other.upgradesWindow),
      mapButtons(other.mapButtons),
      closeButton(other.closeButton),
      animDuration(other.animDuration) {}

void MapUIScreen::Subscribe() {
    for (const MapButton& entry : mapButtons) {
        const MapButtonComponent* view = entry.MapButtonComponent.Get();
        engine::Button* button = view ? view->Button.Get() : nullptr;
        if (!button) continue;
        // Copied out so that the handler holds the number itself and not a reference into
        // mapButtons.
        const int32_t index = entry.MapIndex;
        subscriptions.Add(button->OnClick.Subscribe([this, index] { OnClickAction.Raise(index); }));
    }
    if (engine::Button* close = closeButton.Get()) subscriptions.Add(close->OnClick.Subscribe([this] { Hide(true); }));
    Hide(false);
}

void MapUIScreen::Show() {
    // Cleared first, so a Show during a shrink counts as shown again.
    hiding = false;
    Open();
    engine::GameObject* panel = upgradesWindow.Get();
    if (!panel) return;
    engine::Transform* t = panel->GetTransform();
    t->SetLocalScale(engine::Vector3(0.0f));
    // A shrink still running would go on pulling the same scale towards 0.
    engine::Tweens::Kill(t);
    panel->SetActive(true);
    if (animDuration <= 0.0f) {
        t->SetLocalScale(engine::Vector3(1.0f));
        return;
    }
    engine::Tweens::Scale(t, 1.0f, animDuration);
}

void MapUIScreen::Hide(bool needAnim, std::function<void()> callback) {
    engine::GameObject* panel = upgradesWindow.Get();
    const float duration = needAnim ? animDuration : 0.0f;
    if (panel) engine::Tweens::Kill(panel->GetTransform());
    // Closes before returning when there is nothing to animate: no panel, needAnim false, or an
    // animDuration of 0 or less.
    if (!panel || duration <= 0.0f) {
        if (panel) panel->GetTransform()->SetLocalScale(engine::Vector3(0.0f));
        hiding = false;
        Close();
        if (callback) callback();
        return;
    }
    hiding = true;
    // The shrink ends in a later frame, when the screen may be gone. The handler looks it up again
    // through the Ref, and if that gives null, neither Close nor the callback runs.
    engine::Ref<MapUIScreen> self(this);
    engine::Tweens::Scale(panel->GetTransform(), 0.0f, duration).OnComplete([self, callback = std::move(callback)] {
        MapUIScreen* screen = self.Get();
        if (!screen) return;
        screen->hiding = false;
        screen->Close();
        if (callback) callback();
    });
}
