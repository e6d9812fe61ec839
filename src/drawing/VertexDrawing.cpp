/*
 * Keeps a private copy of a mesh and repaints its vertex colours from a downward ray on every
 * Update. Initialize has to succeed first, since RayCastDraw does nothing without the copied mesh.
 * The colours carry over from frame to frame, and that is how the trail is remembered.
 */
#include "drawing/VertexDrawing.h"

#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"

VERDANT_DEFINE(VertexDrawing) {
    type.Field("meshWithVertexColor", &VertexDrawing::meshWithVertexColor)
        .Field("m_player", &VertexDrawing::m_player)
        .Field("layerMask", &VertexDrawing::layerMask)
        .Field("m_radius", &VertexDrawing::m_radius);
}

namespace {

const engine::Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kRayLength = 1000.0f;

}  // namespace

VertexDrawing::VertexDrawing(const VertexDrawing& other)
    : engine::Component(other),
      meshWithVertexColor(other.meshWithVertexColor),
      m_player(other.m_player),
      layerMask(other.layerMask),
      m_radius(other.m_radius) {}

void VertexDrawing::Start() { Initialize(); }

void VertexDrawing::Update() { RayCastDraw(); }

void VertexDrawing::Initialize() {
    // Cleared before the checks, so a failed call leaves nothing to paint rather than the earlier
    // mesh.
    m_mesh.reset();
    m_vertices.clear();
    m_colors.clear();
    engine::MeshRenderer* renderer = meshWithVertexColor.Get();
    if (!renderer || !renderer->GetMesh()) return;
    // The object's own copy: equal primitives share one mesh, and painting
    // that one would paint every object drawn with it.
    m_mesh = renderer->GetMesh()->Clone();
    renderer->SetMesh(m_mesh);
    m_vertices = m_mesh->Data().positions;
    m_colors.assign(m_vertices.size(), kBlack);
    listOfDistances.reserve(m_vertices.size());
    m_mesh->SetColors(m_colors);
    _lastRaduis = m_radius;
}

void VertexDrawing::RayCastDraw() {
    const engine::Vector3 origin = GetTransform()->GetPosition();
    _prevDrawPos = origin;
    if (!m_mesh || !engine::PhysicsModule::CurrentOrNull()) return;
    engine::MeshRenderer* renderer = meshWithVertexColor.Get();
    if (!renderer) return;
    const auto hit = engine::Physics::RayCast(origin, -engine::kUp, kRayLength, layerMask);
    if (!hit) return;

    // Distances are measured in world space, so the brush keeps its radius when the painted object
    // is scaled or moved.
    const engine::Matrix4 toWorld = renderer->GetTransform()->LocalToWorldMatrix();
    listOfDistances.clear();
    for (const engine::Vector3& vertex : m_vertices) {
        const engine::Vector3 world = engine::Vector3(toWorld * engine::Vector4(vertex, 1.0f));
        const engine::Vector3 d = world - hit->point;
        listOfDistances.push_back(glm::dot(d, d));
    }
    const float r2 = m_radiusSqr();
    for (size_t i = 0; i < m_colors.size(); ++i) {
        const float d2 = listOfDistances[i];
        if (d2 < r2) {
            k = d2 / r2;
            // With radius 2 and a vertex 1 unit away, d2 = 1 and r2 = 4, so k = 0.25 and the
            // vertex takes white times 0.75.
            m_colors[i] = kWhite * (1.0f - k);
        } else if (m_colors[i] != kBlack) {
            // Exact black marks a vertex the brush has never reached; k stays below 1 inside the
            // brush, so a touched vertex never returns to it.
            m_colors[i] = kWhite;
        }
    }
    m_mesh->SetColors(m_colors);
}
