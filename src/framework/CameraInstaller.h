#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "framework/Installer.h"

// The last start-up step (Order 1000): makes the cameras show the same
// horizontal extent on every screen. Each camera is set up in the scene for
// `targetResolution`; its vertical field of view (or, orthographic, its
// size) is recomputed so that the horizontal angle it had at the target
// aspect ratio stays the same at the screen's ratio. The base values are
// captured once and every Resize starts from them, so resizing never drifts.
//
// All arithmetic is 32-bit float. An orthographic size goes through the same
// formula as an angle in degrees, which for small sizes scales it by about
// target ratio / screen ratio. With scaleFOV on, a target resolution that
// gives no positive ratio (the default 0 x 0) is a configuration error that
// stops start-up: it would turn every camera's field of view into NaN.
class CameraInstaller : public Installer {
    VERDANT_OBJECT(CameraInstaller, Installer)

    CameraInstaller() = default;
    // A copy has the settings but no captured cameras.
    CameraInstaller(const CameraInstaller& other);

    int32_t Order() const override { return 1000; }
    // Captures the base values of every camera of the scene (allCameras) or
    // of `cameras`, then Resize(). Nothing at all when scaleFOV is off; a
    // camera listed twice is a configuration error that stops start-up.
    void Process() override;
    // Recomputes every registered camera from its base value.
    void Resize();
    // Registers one more camera with its current value, then resizes all
    // when `autoResize`. Nothing when scaleFOV is off.
    void AddCamera(engine::Camera* camera, bool autoResize = true);

    // The vertical value at `currentRatio` (width / height) that keeps the
    // horizontal angle `base` had at `targetRatio`.
    static float FittedValue(float base, float targetRatio, float currentRatio);
    // The horizontal angle in radians of a vertical angle in degrees at a ratio.
    static float HorizontalAngle(float baseDegrees, float ratio);
    // targetResolution's ratio, clamped when clampAspectRatio.
    float TargetRatio() const;

    // Cameras with their base values, in the order registered.
    const std::vector<std::pair<engine::Ref<engine::Camera>, float>>& FovDictionary() const { return fovDictionary; }

    void Update() override;

    bool scaleFOV = false;
    // A screen wider than the target would narrow the vertical angle (a
    // landscape window would see only a strip around the vehicle): with this
    // on a camera never goes below its base value, and wider screens show
    // more at the sides instead.
    bool keepBaseOnWiderScreens = false;
    // On a screen wider than tall a perspective camera's vertical angle is at
    // least this many degrees (0: no minimum): there the HUD's top row lies
    // over the far end of the view, so the view reaches further to show the
    // field beneath it.
    float landscapeFieldOfView = 0.0f;
    // Resize() again whenever the screen changes size (a resized window), so
    // a shape gives the same view whichever shape the window started with.
    bool followScreenSize = false;
    bool allCameras = false;
    bool clampAspectRatio = false;
    std::vector<engine::Ref<engine::Camera>> cameras;
    // Width, height.
    engine::Vector2 targetResolution{0.0f, 0.0f};
    // Minimum, maximum of the target ratio; commonly used for tablets.
    engine::Vector2 screenRatioClamp{0.0f, 1.0f};

private:
    [[nodiscard]] bool Register(engine::Camera* camera);
    // Whether the target ratio (after clamping) is a positive number.
    bool HasUsableTarget() const;
    std::string TargetProblem() const;
    static float BaseValue(const engine::Camera& camera);

    std::vector<std::pair<engine::Ref<engine::Camera>, float>> fovDictionary;
    engine::Vector2 fittedScreen{0.0f};
};
