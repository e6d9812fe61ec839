#pragma once

#include <vector>

#include "demos/DemoMover.h"
#include "engine/scene/Component.h"
#include "engine/core/Event.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// The demo scene's HUD logic: the button gives the cube the next of
// `colors` (through the cube's own material instance, so the other objects
// that share its material keep theirs), the slider sets the mover's speed,
// and the label shows both.
class DemoHud : public engine::Component {
    VERDANT_OBJECT(DemoHud, engine::Component)

    DemoHud() = default;
    // A copy has the settings, not the subscriptions.
    DemoHud(const DemoHud& other);

    engine::Ref<engine::Button> button;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> label;
    engine::Ref<DemoMover> mover;
    engine::Ref<engine::MeshRenderer> cube;
    std::vector<engine::Color> colors;

    int ColorIndex() const { return colorIndex; }
    // What the button does.
    void NextColor();

    void Start() override;
    void OnDestroy() override;

private:
    void Show();

    int colorIndex = 0;
    engine::ScopedSubscription clickSubscription;
    engine::ScopedSubscription valueSubscription;
};
