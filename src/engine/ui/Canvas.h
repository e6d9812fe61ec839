#pragma once

// A screen-space canvas: the root of a UI tree drawn over the 3D scene.
//
// Scaling: the canvas is laid out in canvas units, pixels of
// referenceResolution (1080 x 1920 by default). The scale factor from canvas
// units to screen pixels blends matching the width and matching the height
// in log space:
//   scale = 2 ^ lerp(log2(screen.w / ref.w), log2(screen.h / ref.h), match)
// so matchWidthOrHeight 0 keeps the reference width across the screen (a
// taller phone shows more canvas height), 1 keeps the reference height,
// and 0.5 splits the difference. With matchShorterSide the scale is the
// screen's shorter side over the reference's shorter side instead, so a
// landscape window keeps the HUD the size it has on a portrait phone of the
// same shorter side. The canvas rect then covers the whole
// screen: screen size / scale canvas units, pivot at its centre.
//
// The canvas drives its own Transform: its world position is the screen
// centre in pixels and its scale the scale factor, so the world position of
// every element below it is its pivot's screen position in pixels (world
// offsets of UI objects are screen pixels). A root canvas's parents, if any,
// must not rotate.
//
// Draw order: canvases by ascending sortingOrder (ties: the order they were
// enabled), each drawn depth-first, a parent before its children and
// children in sibling order. A canvas below another canvas is an ordinary
// element of the outer one.

#include <cstdint>
#include <span>

#include "engine/scene/EnabledList.h"
#include "engine/scene/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas : public Component {
    VERDANT_OBJECT(Canvas, Component)

    Canvas() = default;
    Canvas(const Canvas& other);
    ~Canvas() override;

    // The setters tell the layout (UiLayout) when a value changes.
    Vector2 GetReferenceResolution() const { return referenceResolution; }
    void SetReferenceResolution(Vector2 value);
    float GetMatchWidthOrHeight() const { return matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float value);
    bool GetMatchShorterSide() const { return matchShorterSide; }
    void SetMatchShorterSide(bool value);
    int GetSortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int value);

    // From the last layout pass.
    float ScaleFactor() const { return scaleFactor; }
    // Canvas units across the screen.
    Vector2 Size() const { return size; }

    // A reference size that is not positive on an axis counts as the screen
    // size on that axis; a screen of no size gives 1.
    static float ComputeScaleFactor(Vector2 screenPixels, Vector2 reference, float match);
    static float ComputeShorterSideScale(Vector2 screenPixels, Vector2 reference);

    void OnEnable() override;
    void OnDisable() override;

    // Canvases that are active and enabled, in the order they were enabled.
    static std::span<Canvas* const> EnabledCanvases();
    uint64_t EnableSequence() const { return enableSequence; }

private:
    friend class UiLayout;

    void Unregister();

    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;
    bool matchShorterSide = false;
    int sortingOrder = 0;

    float scaleFactor = 1.0f;
    Vector2 size{0.0f};
    uint64_t enableSequence = 0;
    EnabledList<Canvas, true>::Entry enabledEntry;
};

}  // namespace engine
