#pragma once

#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace verdant::test {

// An engine with the UI system as a module, an input state, and helpers to
// build canvases and elements. Screen 1080 x 1920 unless a test resizes it.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        engine.AddModule(&ui);
        ui.SetScreenSize(1080, 1920);
    }
    ~UiFixture() override { engine.RemoveModule(&ui); }

    engine::GameObject* MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
        engine::GameObject* go = engine::CreateGameObject(name);
        go->AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
        return go;
    }

    // An element placed by anchors, pivot, size and anchored position.
    engine::GameObject* MakeElement(const char* name, engine::GameObject* parent, engine::Vector2 anchorMin,
                                    engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 sizeDelta,
                                    engine::Vector2 anchoredPosition = engine::Vector2(0.0f)) {
        engine::GameObject* go = engine::CreateGameObject(name, parent->GetTransform());
        auto* rect = go->AddComponent<engine::RectTransform>();
        rect->SetAnchors(anchorMin, anchorMax);
        rect->SetPivot(pivot);
        rect->SetSizeDelta(sizeDelta);
        rect->SetAnchoredPosition(anchoredPosition);
        return go;
    }

    // A centred box of this size at this anchored position.
    engine::GameObject* MakeBox(const char* name, engine::GameObject* parent, engine::Vector2 size,
                                engine::Vector2 at = engine::Vector2(0.0f)) {
        return MakeElement(name, parent, engine::Vector2(0.5f), engine::Vector2(0.5f), engine::Vector2(0.5f), size, at);
    }

    engine::Image* AddImage(engine::GameObject* go, engine::Color color = engine::Color(1.0f)) {
        auto* image = go->AddComponent<engine::Image>();
        image->SetColor(color);
        return image;
    }

    // A button with an image, counting its clicks into `clicks`.
    engine::Button* MakeButton(const char* name, engine::GameObject* parent, engine::Vector2 size, engine::Vector2 at,
                               int* clicks) {
        engine::GameObject* go = MakeBox(name, parent, size, at);
        AddImage(go);
        auto* button = go->AddComponent<engine::Button>();
        if (clicks) subscriptions.Add(button->OnClick.Subscribe([clicks] { ++*clicks; }));
        return button;
    }

    engine::RectTransform* Rect(engine::GameObject* go) { return go->GetComponent<engine::RectTransform>(); }

    // One frame of input: `feed` adds events, then the UI routes them.
    template <class F>
    void InputFrame(F&& feed) {
        input.BeginFrame();
        feed(input);
        ui.ProcessInput(input);
    }

    // A finger that goes down and up at one place within one frame.
    void Tap(engine::Vector2 screen, int finger = 0) {
        InputFrame([&](engine::InputState& in) {
            in.TouchDown(finger, screen);
            in.TouchUp(finger, screen);
        });
    }

    void ExpectRect(const engine::UiRect& r, float x, float y, float w, float h, float eps = 1e-3f) {
        EXPECT_NEAR(r.x, x, eps);
        EXPECT_NEAR(r.y, y, eps);
        EXPECT_NEAR(r.width, w, eps);
        EXPECT_NEAR(r.height, h, eps);
    }

    engine::Engine engine;
    engine::InputState input;
    engine::UiSystem ui;
    engine::SubscriptionList subscriptions;
};

}  // namespace verdant::test
