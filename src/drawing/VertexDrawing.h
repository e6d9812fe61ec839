#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

// Paints the vertex colours of one mesh around the ground point straight
// below this object: a vertex inside the brush takes white scaled by
// (1 - d² / r²); a vertex the brush has left turns fully white and stays so.
// Grass shaders read the colours as "already walked over". Runs on its own
// every frame; nothing calls it.
//
// It touches every vertex twice a frame and uploads the whole colour array
// on every frame the ray hits, so give it a low-resolution mesh.
class VertexDrawing : public engine::Component {
    VERDANT_OBJECT(VertexDrawing, engine::Component)

    VertexDrawing() = default;
    // A copy paints its own mesh from its own start-up.
    VertexDrawing(const VertexDrawing& other);

    // The object whose mesh is painted (its first MeshRenderer).
    engine::Ref<engine::MeshRenderer> meshWithVertexColor;
    // Kept for the scene's wiring; nothing reads it.
    engine::Ref<engine::Transform> m_player;
    // Layers the downward ray may hit (bit n for layer n).
    uint32_t layerMask = ~0u;
    // Brush radius in world units.
    float m_radius = 1.0f;

    [[nodiscard]] float m_radiusSqr() const { return m_radius * m_radius; }

    void Start() override;
    void Update() override;

    // Takes the painted object's own copy of its mesh and paints it black.
    // Start does this; a second call starts over.
    void Initialize();
    // One frame of painting: a ray straight down, then every vertex.
    void RayCastDraw();

    [[nodiscard]] const std::vector<engine::Color>& Colors() const { return m_colors; }
    [[nodiscard]] const std::shared_ptr<engine::render::Mesh>& PaintedMesh() const { return m_mesh; }

    // State of the last frame, kept for inspection.
    engine::Vector3 _prevDrawPos{0.0f};
    float k = 0.0f;
    std::vector<float> listOfDistances;

private:
    std::shared_ptr<engine::render::Mesh> m_mesh;
    std::vector<engine::Vector3> m_vertices;
    std::vector<engine::Color> m_colors;
    float _lastRaduis = 0.0f;
};
