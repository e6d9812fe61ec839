/*
 * Links the demo's button and slider to the cube's colour and the mover's speed. Start subscribes
 * to both controls and brings cube, mover and label into line with the starting values; after that
 * each event changes its target and calls Show. The colour position lives in colorIndex, while the
 * speed is kept in the mover alone and read back for the label.
 */
#include "demos/DemoHud.h"

#include <fmt/format.h>

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(DemoHud) {
    type.Field("button", &DemoHud::button)
        .Field("slider", &DemoHud::slider)
        .Field("label", &DemoHud::label)
        .Field("mover", &DemoHud::mover)
        .Field("cube", &DemoHud::cube)
        .Field("colors", &DemoHud::colors);
}

// colorIndex is left out too, so a copy begins again at the first colour.
DemoHud::DemoHud(const DemoHud& other)
    : Component(other),
      button(other.button),
      slider(other.slider),
      label(other.label),
      mover(other.mover),
      cube(other.cube),
      colors(other.colors) {}

void DemoHud::Start() {
    if (engine::Button* b = button.Get()) clickSubscription = b->OnClick.Subscribe([this] { NextColor(); });
    if (engine::Slider* s = slider.Get()) {
        valueSubscription = s->OnValueChanged.Subscribe([this](float value) {
            if (DemoMover* m = mover.Get()) m->speed = value;
            Show();
        });
        // The subscription only reports changes, so the slider's starting value is passed on by
        // hand.
        if (DemoMover* m = mover.Get()) m->speed = s->GetValue();
    }
    if (engine::MeshRenderer* r = cube.Get(); r && !colors.empty()) r->GetMaterial().SetColor("_Color", colors[0]);
    Show();
}

// Both callbacks capture this, so they must be gone before the object is.
void DemoHud::OnDestroy() {
    clickSubscription.Reset();
    valueSubscription.Reset();
}

void DemoHud::NextColor() {
    // Also keeps the modulo below from dividing by zero.
    if (colors.empty()) return;
    // With three colours the index runs 0, 1, 2, 0.
    colorIndex = (colorIndex + 1) % static_cast<int>(colors.size());
    if (engine::MeshRenderer* r = cube.Get())
        r->GetMaterial().SetColor("_Color", colors[static_cast<size_t>(colorIndex)]);
    Show();
}

void DemoHud::Show() {
    engine::Text* text = label.Get();
    if (!text) return;
    const float speed = mover ? mover->speed : 0.0f;
    // The position is shown counting from one; an empty list reads 0/0.
    text->SetText(
        fmt::format("Speed {:.1f}   Colour {}/{}", speed, colors.empty() ? 0 : colorIndex + 1, colors.size()));
}
