#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

// Opens `_url` in the browser when the button on the same object is
// pressed (through UrlOpener: http and https only, never a shell).
class OpenURLButtonComponent : public engine::Component {
    VERDANT_OBJECT(OpenURLButtonComponent, engine::Component)

    OpenURLButtonComponent() = default;
    OpenURLButtonComponent(const OpenURLButtonComponent& other) : engine::Component(other), _url(other._url) {}

    void Awake() override;
    void OnPress();

    std::string _url;

private:
    engine::SubscriptionList subscriptions;
};
