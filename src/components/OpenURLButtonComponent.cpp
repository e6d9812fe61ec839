/*
 * Hooks the click of the button on its own object at Awake and passes the stored address to
 * UrlOpener; without a button there, nothing is subscribed.
 */
#include "components/OpenURLButtonComponent.h"

#include "engine/scene/GameObject.h"
#include "engine/types/FieldReaders.h"
#include "engine/ui/Button.h"
#include "services/UrlOpener.h"

VERDANT_DEFINE(OpenURLButtonComponent) { type.Field("_url", &OpenURLButtonComponent::_url); }

void OpenURLButtonComponent::Awake() {
    engine::Button* button = GetGameObject()->GetComponent<engine::Button>();
    if (!button) return;
    subscriptions.Add(button->OnClick.Subscribe([this] { OnPress(); }));
}

void OpenURLButtonComponent::OnPress() { UrlOpener::Open(_url); }
