#pragma once

#include <memory>

#include "engine/physics/Collider.h"

namespace engine {

// A triangle mesh (positions, indices, texture coordinates) in the space of
// the collider's transform, for static and kinematic use: on a dynamic body
// it is refused (logged) and stays out of the world. A downward ray hit
// reports the texture coordinate interpolated over the triangle it hit.
//
// The mesh is shared: set it from code with SetMesh. In scene files, until
// meshes are assets, `planeSize` (width along X, depth along Z) and
// `planeSubdivisions` give it a flat grid facing +Y, centred on the
// transform, with texture coordinates 0..1 (u along +X, v along +Z); a mesh
// set from code takes precedence.
class MeshCollider : public Collider {
    VERDANT_OBJECT(MeshCollider, Collider)

    MeshCollider() = default;
    MeshCollider(const MeshCollider& other);

    const std::shared_ptr<const physics::TriangleMeshData>& GetMesh() const { return mesh; }
    void SetMesh(std::shared_ptr<const physics::TriangleMeshData> value);
    // The mesh in use: the one set, else the plane of the scene settings
    // (null when neither gives one).
    std::shared_ptr<const physics::TriangleMeshData> SourceMesh() const;

    Vector2 GetPlaneSize() const { return planeSize; }
    int GetPlaneSubdivisions() const { return planeSubdivisions; }
    void SetPlane(Vector2 size, int subdivisions);

protected:
    bool BuildShape(physics::ColliderDef3D& def, const Vector3& scale) const override;

private:
    std::shared_ptr<const physics::TriangleMeshData> mesh;
    Vector2 planeSize{0.0f};
    int planeSubdivisions = 1;

    // Built on demand: the plane, and the mesh with the scale baked in.
    mutable std::shared_ptr<const physics::TriangleMeshData> plane;
    mutable std::shared_ptr<const physics::TriangleMeshData> scaled;
    mutable std::shared_ptr<const physics::TriangleMeshData> scaledFrom;
    mutable Vector3 scaledBy{1.0f};
};

}  // namespace engine
