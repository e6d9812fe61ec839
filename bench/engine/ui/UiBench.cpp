#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// A HUD-like tree of 202 elements at 540 x 960: 20 panels, each with a
// rounded background, 5 icons, 2 labels and 2 buttons, plus a joystick.
class HudScene {
public:
    HudScene() {
        ui.SetScreenSize(540, 960);
        GameObject* canvas = CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* area = Element("area", canvas, {0, 0}, {1, 0.5f}, {0, 0});
        area->AddComponent<Image>()->SetColor(Color(1, 1, 1, 0));
        joystick = area->AddComponent<Joystick>();
        for (int p = 0; p < 20; ++p) {
            const float x = static_cast<float>(p % 4) * 250.0f - 375.0f;
            const float y = static_cast<float>(p / 4) * 300.0f - 600.0f;
            GameObject* panel = Element("panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {240, 280});
            auto* bg = panel->AddComponent<Image>();
            bg->SetShape(UiShape::RoundedRectangle);
            bg->SetCornerRadius(24);
            for (int i = 0; i < 5; ++i) {
                auto* icon = Element("icon", panel, {0, 1}, {0, 1}, {25.0f + 45.0f * static_cast<float>(i), -30}, {40, 40})
                                 ->AddComponent<Image>();
                icon->SetShape(UiShape::Circle);
            }
            for (int i = 0; i < 2; ++i) {
                auto* label = Element("label", panel, {0, 0.5f}, {1, 0.5f}, {0, 40.0f * static_cast<float>(i)}, {-20, 40})
                                  ->AddComponent<Text>();
                label->SetText("Level " + std::to_string(p * 2 + i));
                label->SetFontSize(32);
            }
            for (int i = 0; i < 2; ++i) {
                GameObject* b = Element("button", panel, {0.5f, 0}, {0.5f, 0}, {-60.0f + 120.0f * static_cast<float>(i), 40},
                                        {100, 60});
                b->AddComponent<Image>();
                b->AddComponent<Button>()->onClick.Subscribe([this] { ++clicks; });
            }
        }
    }

    GameObject* Element(const char* name, GameObject* parent, Vector2 aMin, Vector2 aMax, Vector2 at,
                        Vector2 size = Vector2(0.0f)) {
        GameObject* go = CreateGameObject(name, parent->GetTransform());
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchors(aMin, aMax);
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(at);
        return go;
    }

    Engine engine;
    InputState input;
    UiSystem ui;
    Joystick* joystick = nullptr;
    int clicks = 0;
};

void BM_UiLayoutAndDrawList(benchmark::State& state) {
    HudScene scene;
    scene.ui.Refresh();
    for (auto _ : state) {
        scene.ui.Refresh();
        benchmark::DoNotOptimize(scene.ui.DrawList().Items().data());
    }
    state.counters["elements"] = static_cast<double>(scene.ui.Layout().Nodes().size());
    state.counters["drawItems"] = static_cast<double>(scene.ui.DrawList().Size());
}
BENCHMARK(BM_UiLayoutAndDrawList);

// A frame of input: a tap on the first panel's first button (canvas
// (105, 260), pixels (52.5, 130)) and a joystick drag under the panels.
void BM_UiPointerRouting(benchmark::State& state) {
    HudScene scene;
    float dx = 0.0f;
    for (auto _ : state) {
        scene.input.BeginFrame();
        scene.input.TouchDown(0, {52.5f, 130});
        scene.input.TouchUp(0, {52.5f, 130});
        scene.input.PressMouseButton(0, {200, 40});  // ignored while held
        dx = dx > 60.0f ? 0.0f : dx + 1.0f;
        scene.input.MoveMouse({200 + dx, 40});
        scene.ui.ProcessInput(scene.input);
        benchmark::DoNotOptimize(scene.joystick->Direction());
    }
    state.counters["clicks"] = static_cast<double>(scene.clicks);
}
BENCHMARK(BM_UiPointerRouting);

}  // namespace
