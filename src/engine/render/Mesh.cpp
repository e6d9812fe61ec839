/*
 * Keeps mesh data on the CPU in step with one copy on a graphics device. Edits change the data at
 * once and only note what is stale: dirty_ collects changed streams, layoutChanged_ asks for new
 * buffers. Prepare settles both, by creating the GPU mesh anew or by updating the marked streams
 * in place. A handle is destroyed through the device that made it.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Assert.h"

#include "engine/log/Log.h"
#include "engine/render/GraphicsDevice.h"

namespace engine::render {
namespace {
// Positions and indices count as present even when empty. A mesh with normals and uvs but no
// colours gives 1 | 2 | 4 | 16 = 0x17.
std::uint32_t Streams(const MeshData& d) {
    return kMeshPositions | kMeshIndices | (d.normals.empty() ? 0u : kMeshNormals) | (d.uvs.empty() ? 0u : kMeshUvs) |
           (d.colors.empty() ? 0u : kMeshColors);
}
std::uint32_t NextSerial() {
    static std::uint32_t next = 0;
    return ++next;
}
}  // namespace

// The bounds read data_, not the moved-from parameter, which works because data_ is declared
// before bounds_.
Mesh::Mesh(MeshData data, bool dynamic)
    : data_(std::move(data)), bounds_(data_.ComputeBounds()), dynamic_(dynamic), serial_(NextSerial()) {
    VERDANT_ASSERT(data_.Validate().IsOk(), "mesh data is malformed");
}

Mesh::~Mesh() {
    if (device_ != nullptr && id_.IsValid()) device_->DestroyMesh(id_);
}

// The clone has its own serial and no GPU handle, so it uploads on its own first Prepare.
std::shared_ptr<Mesh> Mesh::Clone() const { return std::make_shared<Mesh>(data_, dynamic_); }

void Mesh::SetPositions(std::span<const glm::vec3> positions) {
    VERDANT_ASSERT(positions.size() == data_.positions.size(), "SetPositions must keep the vertex count");
    std::copy(positions.begin(), positions.end(), data_.positions.begin());
    bounds_ = data_.ComputeBounds();
    dirty_ |= kMeshPositions;
}

void Mesh::SetColors(std::span<const glm::vec4> colors) {
    VERDANT_ASSERT(colors.size() == data_.positions.size(), "SetColors needs one colour per vertex");
    if (data_.colors.size() != colors.size()) {
        data_.colors.resize(colors.size());
        layoutChanged_ = true;
    }
    std::copy(colors.begin(), colors.end(), data_.colors.begin());
    dirty_ |= kMeshColors;
}

void Mesh::MarkChanged(std::uint32_t attributes) {
    VERDANT_ASSERT(data_.Validate().IsOk(), "mesh data is malformed");
    dirty_ |= attributes;
    if ((attributes & kMeshPositions) != 0) bounds_ = data_.ComputeBounds();
    // Compared with the last upload: growing from 100 to 120 vertices needs new buffers, rewriting
    // the same 100 does not.
    if (data_.positions.size() != uploadedVertices_ || data_.indices.size() != uploadedIndices_ ||
        Streams(data_) != uploadedStreams_) {
        layoutChanged_ = true;
    }
}

void Mesh::ReleaseGpu() {
    if (device_ != nullptr && id_.IsValid()) device_->DestroyMesh(id_);
    device_ = nullptr;
    id_ = {};
    layoutChanged_ = true;
}

MeshId Mesh::Prepare(GraphicsDevice& device) {
    if (device_ != &device) {
        if (device_ != nullptr && id_.IsValid()) device_->DestroyMesh(id_);
        device_ = &device;
        id_ = {};
    }
    if (!id_.IsValid() || layoutChanged_) {
        // A stream appearing or a count changing needs new buffers; rare.
        if (id_.IsValid()) device.DestroyMesh(id_);
        if (cpuCopyDropped_) engine::Log::Error("a mesh without its CPU copy is uploaded again: it draws empty");
        id_ = device.CreateMesh(data_, dynamic_);
        // Recorded before the CPU copy may be cleared below, so the counts describe what the GPU
        // holds.
        uploadedVertices_ = data_.positions.size();
        uploadedIndices_ = data_.indices.size();
        uploadedStreams_ = Streams(data_);
        layoutChanged_ = false;
        // The new buffers were filled from all the data, so earlier marks are settled too.
        dirty_ = 0;
        if (dropCpuCopy_ && id_.IsValid() && !device.IsNull()) {
            data_ = MeshData{};
            cpuCopyDropped_ = true;
        }
    } else if (dirty_ != 0) {
        device.UpdateMesh(id_, data_, dirty_);
        dirty_ = 0;
    }
    return id_;
}

}  // namespace engine::render
