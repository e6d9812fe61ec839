/*
 * Adjusts camera angles and sizes so the view stays equally wide on screens of different shapes.
 * Process or AddCamera stores each camera with the value it has at that moment, and Resize
 * computes new values from those stored ones, never from its own earlier results. Update calls
 * Resize again when the screen size differs from the one last fitted. A camera must therefore be
 * registered while it still has its scene value.
 */
#include "framework/CameraInstaller.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <string>

#include "engine/Engine.h"
#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"
#include "engine/log/Log.h"
#include "engine/render/Screen.h"
#include "framework/Bootstrap.h"

VERDANT_DEFINE(CameraInstaller) {
    type.Field("scaleFOV", &CameraInstaller::scaleFOV)
        .Field("allCameras", &CameraInstaller::allCameras)
        .Field("clampAspectRatio", &CameraInstaller::clampAspectRatio)
        .Field("cameras", &CameraInstaller::cameras)
        .Field("targetResolution", &CameraInstaller::targetResolution)
        .Field("screenRatioClamp", &CameraInstaller::screenRatioClamp)
        .Field("keepBaseOnWiderScreens", &CameraInstaller::keepBaseOnWiderScreens)
        .Field("landscapeFieldOfView", &CameraInstaller::landscapeFieldOfView)
        .Field("followScreenSize", &CameraInstaller::followScreenSize)
        .Method("Resize", &CameraInstaller::Resize);
    engine::FieldRange(type.Info(), "landscapeFieldOfView", 0, 150);
}

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

}  // namespace

// fovDictionary and fittedScreen are left at their defaults, so Update on a copy does nothing
// until Process or AddCamera registers a camera.
CameraInstaller::CameraInstaller(const CameraInstaller& other)
    : Installer(other),
      scaleFOV(other.scaleFOV),
      keepBaseOnWiderScreens(other.keepBaseOnWiderScreens),
      landscapeFieldOfView(other.landscapeFieldOfView),
      followScreenSize(other.followScreenSize),
      allCameras(other.allCameras),
      clampAspectRatio(other.clampAspectRatio),
      cameras(other.cameras),
      targetResolution(other.targetResolution),
      screenRatioClamp(other.screenRatioClamp) {}

// The tangent of the half angle grows in proportion to width, so the ratio is applied there and
// not to the angle. For 60 degrees at 0.5625: tan(30°) is 0.577, times 0.5625 is 0.325, giving
// about 0.628 radians, or 36 degrees.
float CameraInstaller::HorizontalAngle(float baseDegrees, float ratio) {
    return 2.0f * std::atan(std::tan(baseDegrees * kDegToRad * 0.5f) * ratio);
}

// Undoes HorizontalAngle at the new ratio. A base of 60 set up for 0.5625 becomes about 66 on a
// narrower 0.5 screen, and comes back as 60, up to rounding, when both ratios are equal.
float CameraInstaller::FittedValue(float base, float targetRatio, float currentRatio) {
    const float horizontal = HorizontalAngle(base, targetRatio);
    return 2.0f * std::atan(std::tan(horizontal * 0.5f) / currentRatio) * kRadToDeg;
}

float CameraInstaller::TargetRatio() const {
    const float target = targetResolution.x / targetResolution.y;
    // Clamped by hand: std::clamp wants min <= max, a scene value may not be.
    if (!clampAspectRatio) return target;
    // With reversed limits the second one wins: [0.8, 0.6] yields 0.6 for every finite target.
    return std::min(std::max(target, screenRatioClamp.x), screenRatioClamp.y);
}

float CameraInstaller::BaseValue(const engine::Camera& camera) {
    return camera.IsOrthographic() ? camera.GetOrthographicSize() : camera.GetFieldOfView();
}

// Needs a non-null camera, as its value is read here. Entries of destroyed cameras stay in the
// list but match nothing.
bool CameraInstaller::Register(engine::Camera* camera) {
    for (auto& [registered, base] : fovDictionary)
        if (registered.Get() == camera) return false;
    fovDictionary.emplace_back(camera, BaseValue(*camera));
    return true;
}

bool CameraInstaller::HasUsableTarget() const {
    const float target = TargetRatio();
    // The sides are tested as well as the ratio, because 1080 x 0 divides to infinity and the
    // clamp could turn that into an ordinary finite limit.
    return targetResolution.x > 0.0f && targetResolution.y > 0.0f && std::isfinite(target) && target > 0.0f;
}

std::string CameraInstaller::TargetProblem() const {
    return "CameraInstaller on '" + GetGameObject()->GetName() + "' has the target resolution " +
           fmt::format("{}x{}", targetResolution.x, targetResolution.y) +
           (clampAspectRatio ? fmt::format(" clamped to [{}, {}]", screenRatioClamp.x, screenRatioClamp.y) : "") +
           ", which gives no aspect ratio to fit the cameras to; set targetResolution to the width and height the "
           "cameras were set up for (e.g. [1080, 1920]), or turn scaleFOV off";
}

void CameraInstaller::Process() {
    if (!scaleFOV) return;
    // Tested here although Resize tests it too: at start-up a bad target stops the game, while a
    // later Resize only logs it.
    if (!HasUsableTarget()) {
        FailConfiguration(TargetProblem());
        return;
    }
    std::vector<engine::Camera*> found;
    if (allCameras) {
        found = engine::FindObjectsOfType<engine::Camera>();
    } else {
        for (auto& ref : cameras) {
            if (!ref) {
                engine::Log::Error("CameraInstaller on '" + GetGameObject()->GetName() +
                                   "': an entry of its camera list is empty; it is skipped");
                continue;
            }
            found.push_back(ref.Get());
        }
    }
    for (engine::Camera* camera : found) {
        // A camera that AddCamera registered before this step also counts as a duplicate.
        if (!Register(camera)) {
            FailConfiguration("CameraInstaller on '" + GetGameObject()->GetName() + "' lists the camera on '" +
                              camera->GetGameObject()->GetName() + "' twice; list each camera once");
            return;
        }
    }
    Resize();
}

void CameraInstaller::Resize() {
    if (!scaleFOV) {
        engine::Log::Info("Resize is disabled in Installer's settings");
        return;
    }
    if (!HasUsableTarget()) {
        engine::Log::Error(TargetProblem() + "; the cameras are left as they are");
        return;
    }
    const int width = engine::Screen::Width();
    const int height = engine::Screen::Height();
    const float current = static_cast<float>(width) / static_cast<float>(height);
    fittedScreen = engine::Vector2(static_cast<float>(width), static_cast<float>(height));
    const float target = TargetRatio();
    engine::Log::Info("Current screen size is {0}x{1}. Aspect ratio is {2}", width, height, current);
    for (auto& [ref, base] : fovDictionary) {
        engine::Camera* camera = ref.Get();
        if (!camera) continue;
        const float fitted = FittedValue(base, target, current);
        // Base 60 set up for 0.5625 fits to about 20.7 on a 1.778 screen; keepBaseOnWiderScreens
        // holds it at 60. If landscapeFieldOfView is 70, a perspective camera then gets 70. The
        // orthographic branch ignores that minimum, which is in degrees and not a size.
        const float value = keepBaseOnWiderScreens ? std::max(fitted, base) : fitted;
        if (camera->IsOrthographic())
            camera->SetOrthographicSize(value);
        else
            camera->SetFieldOfView(width > height ? std::max(value, landscapeFieldOfView) : value);
    }
}

void CameraInstaller::Update() {
    if (!followScreenSize || !scaleFOV || fovDictionary.empty()) return;
    // A zero height would also make the ratio in Resize a division by zero.
    if (engine::Screen::Width() <= 0 || engine::Screen::Height() <= 0) return;  // minimised
    if (engine::Screen::Size() == fittedScreen) return;
    Resize();
}

void CameraInstaller::AddCamera(engine::Camera* camera, bool autoResize) {
    if (!scaleFOV || !camera) return;
    if (!Register(camera)) {
        engine::Log::Info("Camera was already added");
        return;
    }
    // With autoResize off the camera keeps its present value until the next Resize, so several can
    // be added and fitted in one pass.
    if (autoResize) Resize();
}
