#pragma once

#include <cstdint>
#include <span>

#include "engine/scene/EnabledList.h"
#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/render/CameraData.h"

namespace engine {

// A camera in the scene: it looks along its object's +Z with +Y up. The
// render module draws every enabled camera on an active object each frame,
// in ascending depth (ties: the order they were enabled), each clearing as
// its clearFlags say, into its viewport (a normalized rect of the screen).
//
// Screen points are pixels of the screen (engine::Screen) with the origin at
// the bottom-left, as UI rects and input positions are.
class Camera : public Component {
    VERDANT_OBJECT(Camera, Component)

    Camera() = default;
    Camera(const Camera& other);
    ~Camera() override;

    // The first enabled camera, in enable order, whose object is tagged
    // "MainCamera"; null when there is none.
    static Camera* Main();
    // Enabled cameras on active objects, in the order they were enabled.
    static std::span<Camera* const> AllEnabled();

    render::Projection GetProjection() const { return projection; }
    void SetProjection(render::Projection value) { projection = value; }
    bool IsOrthographic() const { return projection == render::Projection::Orthographic; }
    // Vertical, degrees.
    float GetFieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees) { fieldOfView = degrees; }
    // Half the view height in world units.
    float GetOrthographicSize() const { return orthographicSize; }
    void SetOrthographicSize(float value) { orthographicSize = value; }
    float GetNearClipPlane() const { return nearClipPlane; }
    void SetNearClipPlane(float value) { nearClipPlane = value; }
    float GetFarClipPlane() const { return farClipPlane; }
    void SetFarClipPlane(float value) { farClipPlane = value; }
    render::CameraClear GetClearFlags() const { return clearFlags; }
    void SetClearFlags(render::CameraClear value) { clearFlags = value; }
    Color GetBackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(Color value) { backgroundColor = value; }
    float GetDepth() const { return depth; }
    void SetDepth(float value) { depth = value; }
    // Bit n set: objects on layer n are drawn.
    uint32_t GetCullingMask() const { return cullingMask; }
    void SetCullingMask(uint32_t value) { cullingMask = value; }
    // x, y, width, height as parts of the screen.
    Vector4 GetViewport() const { return viewport; }
    void SetViewport(Vector4 value) { viewport = value; }

    // The camera's part of the screen in pixels.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    // The camera as the renderer takes it, posed where its object is now.
    render::CameraData Data() const;

    // x, y in screen pixels; z the distance in front of the camera along its
    // forward axis (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    render::Ray ScreenPointToRay(Vector2 screen) const;
    // The point z world units in front of the camera under screen pixel (x, y).
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;

    void OnEnable() override;
    void OnDisable() override;

    uint64_t EnableSequence() const { return enableSequence; }

private:
    void Unregister();

    render::Projection projection = render::Projection::Perspective;
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    render::CameraClear clearFlags = render::CameraClear::Color;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;
    uint32_t cullingMask = ~0u;
    Vector4 viewport{0.0f, 0.0f, 1.0f, 1.0f};

    uint64_t enableSequence = 0;
    EnabledList<Camera, true>::Entry enabledEntry;
};

}  // namespace engine
