/*
 * Measures what the UI costs on the CPU, at two depths. The HUD scene is driven by hand: its
 * benchmarks call Refresh or ProcessInput on the UI system directly and run no engine frame. The
 * menu screen adds the UI and a render module over a null device to an engine, so its benchmarks
 * time whole frames. A counting wrapper sits between that UI and the real font. Menu benchmarks
 * note the running totals after the screen has been built and settled, then divide the growth by
 * the iterations, so set-up work stays out of the per-frame figures.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "support/CountingAllocator.h"

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// A HUD-like tree of 202 elements at 540 x 960: 20 panels, each with a
// rounded background, 5 icons, 2 labels and 2 buttons, plus a joystick.
class HudScene {
public:
    // The total of 202 includes the canvas and the joystick area: 2 + 20 panels * (1 background +
    // 5 icons + 2 labels + 2 buttons).
    HudScene() {
        ui.SetScreenSize(540, 960);
        GameObject* canvas = CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        // Anchors from (0, 0) to (1, 0.5) with no extra size cover the lower half of the canvas.
        // The area is made before the panels, so it comes ahead of them among the canvas's
        // children.
        GameObject* area = Element("area", canvas, {0, 0}, {1, 0.5f}, {0, 0});
        area->AddComponent<Image>()->SetColor(Color(1, 1, 1, 0));
        joystick = area->AddComponent<Joystick>();
        for (int p = 0; p < 20; ++p) {
            // Four columns at -375, -125, 125 and 375 and five rows from -600 to 600, measured
            // from the canvas centre. The pointer benchmark's tap position is worked out from
            // panel 0 at (-375, -600), so moving the grid means moving the tap.
            const float x = static_cast<float>(p % 4) * 250.0f - 375.0f;
            const float y = static_cast<float>(p / 4) * 300.0f - 600.0f;
            GameObject* panel = Element("panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {240, 280});
            auto* bg = panel->AddComponent<Image>();
            bg->SetShape(UiShape::RoundedRectangle);
            bg->SetCornerRadius(24);
            for (int i = 0; i < 5; ++i) {
                auto* icon =
                    Element("icon", panel, {0, 1}, {0, 1}, {25.0f + 45.0f * static_cast<float>(i), -30}, {40, 40})
                        ->AddComponent<Image>();
                icon->SetShape(UiShape::Circle);
            }
            for (int i = 0; i < 2; ++i) {
                // The anchors span the panel's width and the size is added to that span: 240 - 20
                // leaves a label 220 wide.
                auto* label =
                    Element("label", panel, {0, 0.5f}, {1, 0.5f}, {0, 40.0f * static_cast<float>(i)}, {-20, 40})
                        ->AddComponent<Text>();
                label->SetText("Level " + std::to_string(p * 2 + i));
                label->SetFontSize(32);
            }
            for (int i = 0; i < 2; ++i) {
                // The pair sits at -60 and +60 from the panel's middle, 100 wide each, which
                // leaves a gap of 20 between them.
                GameObject* b = Element("button", panel, {0.5f, 0}, {0.5f, 0},
                                        {-60.0f + 120.0f * static_cast<float>(i), 40}, {100, 60});
                b->AddComponent<Image>();
                // The handler captures this, so a scene must stay where it was built; the
                // benchmarks keep it as a plain local.
                subscriptions.Add(b->AddComponent<Button>()->OnClick.Subscribe([this] { ++clicks; }));
            }
        }
    }

    // Makes a child of parent, which must not be null. Where both anchors are the same point, size
    // is the element's own size; where they differ, it is added to the span between them, so the
    // default of zero fills that span exactly.
    GameObject* Element(const char* name, GameObject* parent, Vector2 aMin, Vector2 aMax, Vector2 at,
                        Vector2 size = Vector2(0.0f)) {
        GameObject* go = CreateGameObject(name, parent->GetTransform());
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchors(aMin, aMax);
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(at);
        return go;
    }

    // Declared first, so it exists before the constructor body makes any object and is destroyed
    // after all the other members.
    Engine engine;
    InputState input;
    UiSystem ui;
    Joystick* joystick = nullptr;
    int clicks = 0;
    engine::SubscriptionList subscriptions;
};

void BM_UiLayoutAndDrawList(benchmark::State& state) {
    HudScene scene;
    // The first refresh, which meets a newly built tree, stays outside the timing. Nothing changes
    // the tree afterwards, so the loop times refreshes of an unchanged scene.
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
    // The tap follows from the layout: the 540-pixel screen shows a canvas 1080 wide, so panel 0
    // is centred at (540 - 375, 960 - 600) = (165, 360) and its bottom edge is at 220. The first
    // button is 60 left of the middle and 40 up, at (105, 260), and half of that is the pixel
    // position.
    HudScene scene;
    float dx = 0.0f;
    for (auto _ : state) {
        scene.input.BeginFrame();
        scene.input.TouchDown(0, {52.5f, 130});
        scene.input.TouchUp(0, {52.5f, 130});
        // Pixel (200, 40) is canvas (400, 80), below the lowest panels' edge at 220. The button is
        // never released, so one drag lasts the whole run.
        scene.input.PressMouseButton(0, {200, 40});  // ignored while held
        // Runs 1, 2, ... 61, then 0 and up again, so the pointer is at a new place each frame.
        dx = dx > 60.0f ? 0.0f : dx + 1.0f;
        scene.input.MoveMouse({200 + dx, 40});
        scene.ui.ProcessInput(scene.input);
        benchmark::DoNotOptimize(scene.joystick->Direction());
    }
    // A total, not a rate: compare it with the iteration count to see whether the taps reached the
    // button.
    state.counters["clicks"] = static_cast<double>(scene.clicks);
}
BENCHMARK(BM_UiPointerRouting);

// Forwards to the real font's metrics and counts the lines it is asked to
// measure and lay out: what a frame spends on text shows here.
class CountingMetrics final : public IFontMetrics {
public:
    // Keeps only a reference, so the real metrics must outlive this wrapper.
    explicit CountingMetrics(const IFontMetrics& real) : real(real) {}
    FontLineMetrics LineMetrics(FontStyle style, float pixelSize) const override {
        return real.LineMetrics(style, pixelSize);
    }
    float MeasureWidth(std::string_view utf8, FontStyle style, float pixelSize) const override {
        // Counts calls, not distinct lines: a line that is both measured and laid out adds two.
        // LineMetrics is passed on uncounted.
        ++lines;
        return real.MeasureWidth(utf8, style, pixelSize);
    }
    bool HasGlyphs() const override { return real.HasGlyphs(); }
    float LayOutLine(std::string_view utf8, FontStyle style, float pixelSize,
                     std::vector<UiGlyph>& glyphs) const override {
        ++lines;
        return real.LayOutLine(utf8, style, pixelSize, glyphs);
    }
    // Mutable because the interface's measuring methods are const.
    mutable uint64_t lines = 0;

private:
    const IFontMetrics& real;
};

// One screen of a menu at 540 x 960: 50 labels, 10 buttons (each with its
// own label) and a slider with a fill and a handle, drawn through the
// render module over the null device with the real font (what --headless
// and a window both pay on the CPU).
class MenuScreen {
public:
    // Failure is reported through error, not thrown. An early return leaves counting and slider
    // null, so a benchmark must check error before it touches them.
    MenuScreen() {
        RenderModuleSettings settings;
        settings.shaderDirectory = std::filesystem::path(VERDANT_BENCH_ASSET_DIR) / "shaders";
        auto made = RenderModule::Create(std::make_unique<render::NullDevice>(glm::ivec2(540, 960)), settings);
        if (!made) {
            error = made.Error();
            return;
        }
        module = std::move(made.Value());
        if (module->FontMetrics() == nullptr) {
            error = "no font";
            return;
        }
        engine.AddModule(&ui);
        engine.AddModule(module.get());
        module->SetUi(&ui);
        // Put in place before any text exists, so that the UI's measuring goes through the counter
        // from the start.
        counting = std::make_unique<CountingMetrics>(*module->FontMetrics());
        ui.SetFontMetrics(counting.get());
        ui.SetScreenSize(540, 960);

        GameObject* canvas = CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        for (int i = 0; i < 50; ++i) {
            // Two columns of 25 rows, from y = 880 down to 880 - 24 * 60 = -560. Each label has
            // its own text, since the number differs.
            const float x = i % 2 == 0 ? -250.0f : 250.0f;
            const float y = 880.0f - static_cast<float>(i / 2) * 60.0f;
            auto* label = Element(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {460, 50})->AddComponent<Text>();
            label->SetText("Level " + std::to_string(i + 1) + ": 3 stars, 1250 coins");
            label->SetFontSize(36);
            label->SetAlignment(i % 3 == 0 ? TextAlignment::MiddleLeft : TextAlignment::MiddleCenter);
        }
        for (int i = 0; i < 10; ++i) {
            const float x = static_cast<float>(i % 5) * 200.0f - 400.0f;
            const float y = i < 5 ? -720.0f : -860.0f;
            GameObject* b = Element(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {180, 110});
            auto* bg = b->AddComponent<Image>();
            bg->SetShape(UiShape::RoundedRectangle);
            bg->SetCornerRadius(30);
            subscriptions.Add(b->AddComponent<Button>()->OnClick.Subscribe([this] { ++clicks; }));
            // Anchored to all four corners with no extra size, so the caption takes the button's
            // full 180 x 110.
            auto* caption = Element(b, {0, 0}, {1, 1}, {0, 0})->AddComponent<Text>();
            caption->SetText(i % 2 == 0 ? "Play" : "Upgrade");
            caption->SetFontSize(40);
            caption->SetFontStyle(FontStyle::Bold);
        }
        GameObject* track = Element(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -560}, {800, 40});
        track->AddComponent<Image>()->SetShape(UiShape::RoundedRectangle);
        GameObject* fillArea = Element(track, {0, 0}, {1, 1}, {0, 0});
        // Both anchors are at x = 0 and the size is zero, so the fill has no width of its own; its
        // extent is left to the slider it is handed to below.
        GameObject* fill = Element(fillArea, {0, 0}, {0, 1}, {0, 0});
        fill->AddComponent<Image>()->SetColor(Color(0.4f, 0.8f, 0.3f, 1));
        GameObject* handle = Element(track, {0, 0.5f}, {0, 0.5f}, {0, 0}, {60, 60});
        handle->AddComponent<Image>()->SetShape(UiShape::Circle);
        slider = track->AddComponent<Slider>();
        slider->SetFillRect(Ref<RectTransform>(fill->GetComponent<RectTransform>()));
        slider->SetHandleRect(Ref<RectTransform>(handle->GetComponent<RectTransform>()));
        slider->SetValue(0.3f);
        // The benchmarks take their starting counts after this, so first-time work is not charged
        // to the measured frames.
        for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);  // starts and settles
    }

    // The engine and the UI hold plain pointers to members that are destroyed before them:
    // counting goes first, then module, then ui, then engine. So the engine is shut down while its
    // modules still exist, and each link is then cut before its target goes.
    ~MenuScreen() {
        // Without a render module the constructor returned before anything was linked or added.
        if (!module) return;
        engine.Shutdown();
        module->SetUi(nullptr);
        ui.SetFontMetrics(nullptr);
        engine.RemoveModule(module.get());
        engine.RemoveModule(&ui);
    }

    GameObject* Element(GameObject* parent, Vector2 aMin, Vector2 aMax, Vector2 at, Vector2 size = Vector2(0.0f)) {
        GameObject* go = CreateGameObject("element", parent->GetTransform());
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchors(aMin, aMax);
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(at);
        return go;
    }

    Engine engine;
    UiSystem ui;
    // Must stay declared above counting, which refers to this module's font and so has to be
    // destroyed first.
    std::unique_ptr<RenderModule> module;
    std::unique_ptr<CountingMetrics> counting;
    Slider* slider = nullptr;
    int clicks = 0;
    engine::SubscriptionList subscriptions;
    // Empty when the screen was built completely.
    std::string error;
};

// One whole engine frame of a screen where nothing changes: the layout must
// not run, no text be measured and nothing be allocated.
void BM_UiFrame(benchmark::State& state) {
    MenuScreen screen;
    if (!screen.error.empty()) {
        state.SkipWithError(screen.error.c_str());
        return;
    }
    const uint64_t passes = screen.ui.Layout().PassCount();
    const uint64_t lines = screen.counting->lines;
    const uint64_t before = verdant::test::alloc::ProcessCount();
    for (auto _ : state) screen.engine.Frame(1.0f / 60.0f);
    const double frames = static_cast<double>(state.iterations());
    // This counter is stored first: the count is read before the entry is made, so entries added
    // to state.counters are not taken for allocations of the frames.
    state.counters["allocs_per_frame"] = static_cast<double>(verdant::test::alloc::ProcessCount() - before) / frames;
    state.counters["layout_passes_per_frame"] = static_cast<double>(screen.ui.Layout().PassCount() - passes) / frames;
    state.counters["lines_measured_per_frame"] = static_cast<double>(screen.counting->lines - lines) / frames;
    // This and the quad count describe the last frame only; they are not averages.
    state.counters["drawItems"] = static_cast<double>(screen.ui.DrawList().Size());
    state.counters["uiQuads"] = static_cast<double>(screen.module->LastFrameStats().uiQuads);
}
BENCHMARK(BM_UiFrame);

// The same screen while the slider moves every frame (a drag): one layout
// pass, no text measured again.
void BM_UiFrameSliderMoving(benchmark::State& state) {
    MenuScreen screen;
    if (!screen.error.empty()) {
        state.SkipWithError(screen.error.c_str());
        return;
    }
    const uint64_t passes = screen.ui.Layout().PassCount();
    const uint64_t lines = screen.counting->lines;
    const uint64_t before = verdant::test::alloc::ProcessCount();
    float v = 0.0f;
    for (auto _ : state) {
        // Climbs by 0.01 and returns to 0 once it reaches 1. The first value, 0.01, already
        // differs from the 0.3 set by the constructor, so each frame brings a real change.
        v = v >= 1.0f ? 0.0f : v + 0.01f;
        // Set before the frame runs, so that the same iteration pays for the layout it causes.
        screen.slider->SetValue(v);
        screen.engine.Frame(1.0f / 60.0f);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(verdant::test::alloc::ProcessCount() - before) / frames;
    state.counters["layout_passes_per_frame"] = static_cast<double>(screen.ui.Layout().PassCount() - passes) / frames;
    state.counters["lines_measured_per_frame"] = static_cast<double>(screen.counting->lines - lines) / frames;
}
BENCHMARK(BM_UiFrameSliderMoving);

}  // namespace
