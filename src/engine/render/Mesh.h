#pragma once

#include <memory>
#include <span>

#include "engine/render/MeshData.h"
#include "engine/render/RenderTypes.h"

namespace engine::render {

class GraphicsDevice;

// Mesh data plus its GPU copy, uploaded lazily by the renderer. Positions and
// colours may be rewritten every frame: the GPU buffers are updated in place
// as long as the vertex count stays. The device that uploaded the mesh must
// outlive it.
class Mesh {
public:
    // A dynamic mesh gets buffers meant for frequent rewrites.
    explicit Mesh(MeshData data, bool dynamic = false);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // An independent copy (an object's own mesh, so painting it leaves the shared one alone).
    [[nodiscard]] std::shared_ptr<Mesh> Clone() const;

    [[nodiscard]] const MeshData& Data() const { return data_; }
    [[nodiscard]] const Bounds& LocalBounds() const { return bounds_; }
    [[nodiscard]] bool IsDynamic() const { return dynamic_; }
    // Unique per mesh for the process; orders draws deterministically.
    [[nodiscard]] std::uint32_t Serial() const { return serial_; }

    // Same count as the mesh has; asserts otherwise.
    void SetPositions(std::span<const glm::vec3> positions);
    // Same count as the mesh has vertices; the first call on a mesh without
    // colours adds the stream.
    void SetColors(std::span<const glm::vec4> colors);
    // Any other change: edit through MutableData, then say what changed.
    [[nodiscard]] MeshData& MutableData() { return data_; }
    void MarkChanged(std::uint32_t attributes);

    // For a large mesh that is only drawn: once a GPU holds it, the CPU copy
    // goes (Data() is empty then; the bounds stay). The null device keeps it,
    // as it draws from it.
    void DropCpuCopyOnUpload() { dropCpuCopy_ = true; }

    // Creates or refreshes the GPU copy on this device; returns its handle.
    MeshId Prepare(GraphicsDevice& device);
    // Drops the GPU copy now (before its device goes away); the next Prepare
    // uploads again.
    void ReleaseGpu();

private:
    MeshData data_;
    Bounds bounds_;
    bool dynamic_;
    bool dropCpuCopy_ = false;
    bool cpuCopyDropped_ = false;
    std::uint32_t serial_;
    std::uint32_t dirty_ = kMeshAll;
    bool layoutChanged_ = true;
    GraphicsDevice* device_ = nullptr;
    MeshId id_{};
    std::size_t uploadedVertices_ = 0;
    std::size_t uploadedIndices_ = 0;
    std::uint32_t uploadedStreams_ = 0;
};

}  // namespace engine::render
