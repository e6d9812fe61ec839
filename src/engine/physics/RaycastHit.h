#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// What a ray cast hit. The pointers are good for the moment of the query:
// hold a Ref to keep one across frames.
struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};   // unit length, facing the ray's origin
    float distance = 0.0f;  // from the origin along the ray
    Collider* collider = nullptr;
    // The transform of the collider's Rigidbody, else of the collider.
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;
    // On a mesh collider: the texture coordinate interpolated over the
    // triangle hit, and that triangle's index; (0, 0) and -1 otherwise.
    Vector2 textureCoord{0.0f};
    int triangleIndex = -1;
};

}  // namespace engine
