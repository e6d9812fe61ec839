#pragma once

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::test {

// An engine with the UI system as a module, an input state, and helpers to
// build canvases and elements. Screen 1080 x 1920 unless a test resizes it.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        engine.AddModule(&ui);
        ui.SetScreenSize(1080, 1920);
    }
    ~UiFixture() override { engine.RemoveModule(&ui); }

    GameObject* MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
        GameObject* go = CreateGameObject(name);
        go->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
        return go;
    }

    // An element placed by anchors, pivot, size and anchored position.
    GameObject* MakeElement(const char* name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                            Vector2 sizeDelta, Vector2 anchoredPosition = Vector2(0.0f)) {
        GameObject* go = CreateGameObject(name, parent->GetTransform());
        auto* rect = go->AddComponent<RectTransform>();
        rect->SetAnchors(anchorMin, anchorMax);
        rect->SetPivot(pivot);
        rect->SetSizeDelta(sizeDelta);
        rect->SetAnchoredPosition(anchoredPosition);
        return go;
    }

    // A centred box of this size at this anchored position.
    GameObject* MakeBox(const char* name, GameObject* parent, Vector2 size, Vector2 at = Vector2(0.0f)) {
        return MakeElement(name, parent, Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), size, at);
    }

    Image* AddImage(GameObject* go, Color color = Color(1.0f)) {
        auto* image = go->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }

    // A button with an image, counting its clicks into `clicks`.
    Button* MakeButton(const char* name, GameObject* parent, Vector2 size, Vector2 at, int* clicks) {
        GameObject* go = MakeBox(name, parent, size, at);
        AddImage(go);
        auto* button = go->AddComponent<Button>();
        if (clicks) button->onClick.Subscribe([clicks] { ++*clicks; });
        return button;
    }

    RectTransform* Rect(GameObject* go) { return go->GetComponent<RectTransform>(); }

    // One frame of input: `feed` adds events, then the UI routes them.
    template <class F>
    void InputFrame(F&& feed) {
        input.BeginFrame();
        feed(input);
        ui.ProcessInput(input);
    }

    // A finger that goes down and up at one place within one frame.
    void Tap(Vector2 screen, int finger = 0) {
        InputFrame([&](InputState& in) {
            in.TouchDown(finger, screen);
            in.TouchUp(finger, screen);
        });
    }

    void ExpectRect(const UiRect& r, float x, float y, float w, float h, float eps = 1e-3f) {
        EXPECT_NEAR(r.x, x, eps);
        EXPECT_NEAR(r.y, y, eps);
        EXPECT_NEAR(r.width, w, eps);
        EXPECT_NEAR(r.height, h, eps);
    }

    Engine engine;
    InputState input;
    UiSystem ui;
};

}  // namespace engine::test
