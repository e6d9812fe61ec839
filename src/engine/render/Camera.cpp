/*
 * Holds a scene camera's settings and combines them with its object's transform into plain
 * CameraData, which does the projection maths. Enabling joins the shared list of enabled cameras,
 * while disabling or destruction leaves it, and Main searches that list. The point and ray
 * conversions build a new CameraData on each call, so they use the pose and screen size of that
 * moment.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace render {
VERDANT_ENUM_NAMES(Projection, {"Perspective", Projection::Perspective}, {"Orthographic", Projection::Orthographic});
VERDANT_ENUM_NAMES(CameraClear, {"Color", CameraClear::Color}, {"DepthOnly", CameraClear::DepthOnly},
                   {"Nothing", CameraClear::Nothing});
}  // namespace render

namespace {
// Starts at 1, so an enableSequence of 0 means the camera has never joined the enabled list.
uint64_t nextCameraSequence = 1;
}  // namespace

VERDANT_DEFINE(Camera) {
    type.Field("projection", &Camera::projection)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("viewport", &Camera::viewport);
}

// Copies the settings but leaves enableSequence and enabledEntry at their defaults, so a copy does
// not inherit the source's place in the list. A new setting has to be added here by hand.
Camera::Camera(const Camera& other)
    : Component(other),
      projection(other.projection),
      fieldOfView(other.fieldOfView),
      orthographicSize(other.orthographicSize),
      nearClipPlane(other.nearClipPlane),
      farClipPlane(other.farClipPlane),
      clearFlags(other.clearFlags),
      backgroundColor(other.backgroundColor),
      depth(other.depth),
      cullingMask(other.cullingMask),
      viewport(other.viewport) {}

Camera::~Camera() { Unregister(); }

Camera* Camera::Main() {
    for (Camera* camera : AllEnabled())
        if (camera->GetGameObject()->CompareTag("MainCamera")) return camera;
    return nullptr;
}

std::span<Camera* const> Camera::AllEnabled() { return EnabledList<Camera, true>::All(); }

void Camera::OnEnable() {
    // A number is taken only when Join returns true.
    if (enabledEntry.Join(this)) enableSequence = nextCameraSequence++;
}

void Camera::OnDisable() { Unregister(); }

void Camera::Unregister() { enabledEntry.Leave(); }

// Adding 0.5 before the cast rounds to the nearest pixel: 1365 pixels at width 0.5 give 682.5,
// then 683.
int Camera::PixelWidth() const { return static_cast<int>(static_cast<float>(Screen::Width()) * viewport.z + 0.5f); }
int Camera::PixelHeight() const { return static_cast<int>(static_cast<float>(Screen::Height()) * viewport.w + 0.5f); }

// Uses the unrounded sizes; a viewport without height gives 1 instead of dividing by zero.
float Camera::Aspect() const {
    const float w = static_cast<float>(Screen::Width()) * viewport.z;
    const float h = static_cast<float>(Screen::Height()) * viewport.w;
    return h > 0.0f ? w / h : 1.0f;
}

render::CameraData Camera::Data() const {
    render::CameraData data;
    data.projection = projection;
    data.fieldOfView = fieldOfView;
    data.orthographicSize = orthographicSize;
    data.nearClip = nearClipPlane;
    data.farClip = farClipPlane;
    data.clear = clearFlags;
    data.background = backgroundColor;
    data.cullingMask = cullingMask;
    data.viewport = {viewport.x, viewport.y, viewport.z, viewport.w};
    // Without a transform the pose keeps its defaults: the origin, looking along +Z.
    if (const Transform* t = GetTransform()) {
        data.pose.position = t->GetPosition();
        data.pose.rotation = t->GetRotation();
    }
    return data;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return Data().WorldToScreenPoint(world, Screen::Size());
}

render::Ray Camera::ScreenPointToRay(Vector2 screen) const { return Data().ScreenPointToRay(screen, Screen::Size()); }

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return Data().ScreenToWorldPoint(screen, Screen::Size());
}

}  // namespace engine
