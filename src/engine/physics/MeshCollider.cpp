/*
 * Chooses the triangles a mesh collider uses and bakes the transform's scale into them. BuildShape
 * asks SourceMesh for the set mesh or a generated plane, then hands over that mesh or a scaled
 * copy. Both the plane and the copy are cached, so repeated builds with the same inputs share one
 * mesh.
 */
#include "engine/physics/MeshCollider.h"

#include <algorithm>

#include "engine/types/FieldReaders.h"
#include "engine/physics/TriangleMeshes.h"

namespace engine {

VERDANT_DEFINE(MeshCollider) {
    type.Field("planeSize", &MeshCollider::planeSize).Field("planeSubdivisions", &MeshCollider::planeSubdivisions);
}

MeshCollider::MeshCollider(const MeshCollider& other)
    : Collider(other), mesh(other.mesh), planeSize(other.planeSize), planeSubdivisions(other.planeSubdivisions) {}

void MeshCollider::SetMesh(std::shared_ptr<const physics::TriangleMeshData> value) {
    mesh = std::move(value);
    ShapeChanged();
}

void MeshCollider::SetPlane(Vector2 size, int subdivisions) {
    planeSize = size;
    planeSubdivisions = subdivisions;
    // SourceMesh builds a plane only when none is cached, so the old one has to go for the new
    // size to show.
    plane.reset();
    ShapeChanged();
}

std::shared_ptr<const physics::TriangleMeshData> MeshCollider::SourceMesh() const {
    if (mesh) return mesh;
    // Written as negated comparisons so that NaN sizes are refused along with zero and negative
    // ones.
    if (!(planeSize.x > 0.0f) || !(planeSize.y > 0.0f)) return nullptr;
    if (!plane) {
        const int n = std::clamp(planeSubdivisions, 1, 1024);
        plane = std::make_shared<const physics::TriangleMeshData>(
            physics::TriangleMeshes::Plane(planeSize.x, planeSize.y, n, n));
    }
    return plane;
}

bool MeshCollider::BuildShape(physics::ColliderDef3D& def, const Vector3& scale) const {
    std::shared_ptr<const physics::TriangleMeshData> source = SourceMesh();
    if (!source) return false;
    def.shape = physics::ShapeType3D::TriangleMesh;
    def.localPosition = Vector3(0.0f);
    def.localRotation = IdentityRotation();
    // At unit scale the source itself is shared, without a copy.
    if (scale == Vector3(1.0f)) {
        def.mesh = std::move(source);
        return true;
    }
    // scaledFrom owns its mesh, so a new mesh cannot reuse that address and pass for the old one.
    if (scaledFrom != source || scaledBy != scale) {
        scaled = std::make_shared<const physics::TriangleMeshData>(physics::TriangleMeshes::Scaled(*source, scale));
        scaledFrom = source;
        scaledBy = scale;
    }
    def.mesh = scaled;
    return true;
}

}  // namespace engine
