/*
 * Turns descriptions, pixels and vertex streams into GL objects and keeps their names in handle
 * pools, so callers hold ids and a stale id finds nothing. A colour render target is an ordinary
 * texture with a framebuffer added, while a depth target takes its own path because its texture is
 * itself the depth attachment. Binds of textures, framebuffers and vertex arrays go through device
 * helpers, and the device keeps a record of what is bound. The destroy functions correct that
 * record before they delete the GL names.
 */
#include "engine/render/GLDevice.h"

#include "engine/core/Assert.h"

#include "engine/log/Log.h"

#include "engine/render/GLCommon.h"

// Textures, render targets and meshes: making, changing and destroying them.

namespace engine::render {

using namespace gl;

// --- textures ---

TextureId GLDevice::CreateTexture(const TextureDesc& desc, std::span<const std::uint8_t> pixels) {
    if (desc.width <= 0 || desc.height <= 0) {
        engine::Log::Error("texture size {}x{} is not positive", desc.width, desc.height);
        return {};
    }
    // Each factor is widened before multiplying, because the product can pass the range of int:
    // 32768 x 32768 at 4 bytes is 2^32. A 2 x 2 RGBA8 texture needs 16 bytes.
    const std::size_t bytes = static_cast<std::size_t>(desc.width) * static_cast<std::size_t>(desc.height) *
                              static_cast<std::size_t>(BytesPerPixel(desc.format));
    if (!pixels.empty() && pixels.size() != bytes) {
        engine::Log::Error("texture {}x{} needs {} bytes, got {}", desc.width, desc.height, bytes, pixels.size());
        return {};
    }
    // Zeros for an empty texture, freed once uploaded (a mask of 1024 x 1024
    // would otherwise keep a megabyte for the next one).
    std::vector<std::uint8_t> zeros;
    if (pixels.empty()) {
        zeros.assign(bytes, 0);
        // The span now points into zeros, which lives until the function returns; glTexImage2D has
        // copied the bytes by then.
        pixels = zeros;
    }
    GLTexture t;
    t.desc = desc;
    glGenTextures(1, &t.texture);
    BindTexture(0, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, InternalFormat(desc.format), desc.width, desc.height, 0, UploadFormat(desc.format),
                 GL_UNSIGNED_BYTE, pixels.data());
    // Only level 0 exists. GL's default maximum level is 1000, and under a mipmapping filter the
    // texture would then count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    ApplySampler(desc.filter, desc.wrap);
    return textures_.Add(t);
}

TextureId GLDevice::CreateRenderTarget(const RenderTargetDesc& desc) {
    VERDANT_ASSERT(!inPass_, "render targets are made outside passes");
    if (desc.depthOnly) return CreateDepthTarget(desc);
    TextureId id = CreateTexture({desc.width, desc.height, desc.format, desc.filter, desc.wrap}, {});
    // A bad size was already logged by CreateTexture, so a failed look-up just passes the empty id
    // on. The pointer leads into the pool and holds only while nothing is added to it, as adding
    // can move the slots.
    GLTexture* t = textures_.Find(id);
    if (t == nullptr) return {};
    t->renderTarget = true;
    glGenFramebuffers(1, &t->framebuffer);
    BindFramebuffer(t->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
    // A renderbuffer can be tested against but not sampled; depth that shaders read comes from
    // CreateDepthTarget.
    if (desc.depth) {
        glGenRenderbuffers(1, &t->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t->depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, desc.width, desc.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::Error("render target {}x{} is incomplete (status 0x{:x})", desc.width, desc.height, status);
        // The new names were written into the pooled entry, so this one call frees texture,
        // framebuffer and renderbuffer and makes the id stale.
        DestroyTexture(id);
        return {};
    }
    return id;
}

// Makes a texture that holds depth alone and is read through a comparison. The format, filter and
// wrap in the caller's description are not used.
TextureId GLDevice::CreateDepthTarget(const RenderTargetDesc& desc) {
    if (desc.width <= 0 || desc.height <= 0) {
        engine::Log::Error("depth target size {}x{} is not positive", desc.width, desc.height);
        return {};
    }
    GLTexture t;
    // Describe reports R8 for a depth target although its storage is 16-bit depth; depthOnly is
    // the flag that tells it apart.
    t.desc = {desc.width, desc.height, PixelFormat::R8, FilterMode::Bilinear, WrapMode::Clamp};
    t.renderTarget = true;
    t.depthOnly = true;
    glGenTextures(1, &t.texture);
    BindTexture(0, t.texture);
    // 16 bits hold a sun's depth range to millimetres, at half the memory of 24.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, desc.width, desc.height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    ApplySampler(FilterMode::Bilinear, WrapMode::Clamp);
    // Sampling through a shadow sampler now yields the result of "reference <= stored depth"
    // instead of the depth: against a stored 0.5, a reference of 0.4 gives 1 and 0.6 gives 0.
    // Linear filtering lets GL blend the results of neighbouring texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &t.framebuffer);
    BindFramebuffer(t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.texture, 0);
    // There is no colour attachment, and on desktop GL a draw or read buffer that names a missing
    // one can leave the framebuffer incomplete. Both settings belong to the framebuffer object, so
    // making them once is enough.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    // Added before the status check so that a failure can be undone through DestroyTexture.
    const TextureId id = textures_.Add(t);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::Error("depth target {}x{} is incomplete (status 0x{:x})", desc.width, desc.height, status);
        DestroyTexture(id);
        return {};
    }
    return id;
}

// Overwrites the whole image within the existing storage, so the handle and the GL name stay the
// same. A stale handle or a wrong byte count returns false; an empty span is refused too, unlike
// in CreateTexture, where it means zeros.
bool GLDevice::UpdateTexture(TextureId texture, std::span<const std::uint8_t> pixels) {
    GLTexture* t = textures_.Find(texture);
    if (t == nullptr) return false;
    const std::size_t bytes = static_cast<std::size_t>(t->desc.width) * static_cast<std::size_t>(t->desc.height) *
                              static_cast<std::size_t>(BytesPerPixel(t->desc.format));
    if (pixels.size() != bytes) return false;
    BindTexture(0, t->texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->desc.width, t->desc.height, UploadFormat(t->desc.format),
                    GL_UNSIGNED_BYTE, pixels.data());
    return true;
}

void GLDevice::SetSampler(TextureId texture, FilterMode filter, WrapMode wrap) {
    GLTexture* t = textures_.Find(texture);
    if (t == nullptr) return;
    // The stored description follows the GL state, so Describe reports the new sampling.
    t->desc.filter = filter;
    t->desc.wrap = wrap;
    BindTexture(0, t->texture);
    ApplySampler(filter, wrap);
}

void GLDevice::DestroyTexture(TextureId texture) {
    GLTexture t;
    if (!textures_.Remove(texture, &t)) return;
    // GL may give a deleted name to the next texture. A record still holding the old name would
    // then claim that the new texture is bound.
    for (unsigned& bound : boundTextures_) {
        if (bound == t.texture) bound = 0;
    }
    // Plain textures have framebuffer 0, which must not match a record of the window's
    // framebuffer. The record becomes ~0u rather than 0, so it equals neither the window's
    // framebuffer nor the deleted one.
    if (boundFramebuffer_ == t.framebuffer && t.framebuffer != 0) boundFramebuffer_ = ~0u;
    // GL ignores the name 0 in these calls, so textures without a framebuffer or depth buffer need
    // no separate path.
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteRenderbuffers(1, &t.depth);
    glDeleteTextures(1, &t.texture);
}

std::optional<TextureDesc> GLDevice::Describe(TextureId texture) const {
    const GLTexture* t = textures_.Find(texture);
    return t != nullptr ? std::optional<TextureDesc>(t->desc) : std::nullopt;
}

bool GLDevice::IsRenderTarget(TextureId texture) const {
    const GLTexture* t = textures_.Find(texture);
    return t != nullptr && t->renderTarget;
}

// --- meshes ---

MeshId GLDevice::CreateMesh(const MeshData& data, bool dynamic) {
    VERDANT_ASSERT(data.Validate().IsOk(), "mesh data is malformed");
    GLMesh m;
    m.vertices = data.positions.size();
    m.indices = data.indices.size();
    const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glGenVertexArrays(1, &m.vao);
    BindVao(m.vao);
    auto stream = [&](std::size_t slot, const void* ptr, std::size_t bytes, GLuint location, GLint components) {
        // A missing stream keeps buffer name 0 and its attribute stays disabled; UpdateMesh later
        // skips a slot with name 0.
        if (bytes == 0) return;
        glGenBuffers(1, &m.buffers[slot]);
        glBindBuffer(GL_ARRAY_BUFFER, m.buffers[slot]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), ptr, usage);
        glEnableVertexAttribArray(location);
        // This call records the buffer bound to GL_ARRAY_BUFFER, so the bind above must come
        // first. Stride 0 means tightly packed, 12 bytes apart for a vec3.
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    };
    stream(0, data.positions.data(), data.positions.size() * sizeof(glm::vec3), kPositionLocation, 3);
    stream(1, data.normals.data(), data.normals.size() * sizeof(glm::vec3), kNormalLocation, 3);
    stream(2, data.uvs.data(), data.uvs.size() * sizeof(glm::vec2), kUvLocation, 2);
    stream(3, data.colors.data(), data.colors.size() * sizeof(glm::vec4), kColorLocation, 4);
    if (!data.indices.empty()) {
        glGenBuffers(1, &m.buffers[4]);
        // The index buffer binding is part of the vertex array's state, so it has to be made while
        // m.vao is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.buffers[4]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), usage);
    }
    // The instance matrix takes four vec4 attributes, one per column, and divisor 1 advances them
    // once per instance instead of per vertex. No buffer is set for them here, so one must be set
    // before drawing.
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(kInstanceLocation + c);
        glVertexAttribDivisor(kInstanceLocation + c, 1);
    }
    // Unbinding keeps a later index buffer bind from changing this mesh.
    BindVao(0);
    return meshes_.Add(m);
}

void GLDevice::UpdateMesh(MeshId mesh, const MeshData& data, std::uint32_t attributes) {
    const GLMesh* m = meshes_.Find(mesh);
    if (m == nullptr) return;
    VERDANT_ASSERT(m->vertices == data.positions.size() && m->indices == data.indices.size(),
                   "UpdateMesh must keep the counts");
    auto update = [&](std::size_t slot, const void* ptr, std::size_t bytes) {
        // A stream the mesh was created without cannot be added later; it is skipped silently.
        if (m->buffers[slot] == 0 || bytes == 0) return;
        // This target is not part of vertex array state, so even the index buffer can be rewritten
        // without disturbing the vertex array that is bound.
        glBindBuffer(GL_COPY_WRITE_BUFFER, m->buffers[slot]);
        glBufferSubData(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(bytes), ptr);
    };
    if ((attributes & kMeshPositions) != 0) update(0, data.positions.data(), data.positions.size() * sizeof(glm::vec3));
    if ((attributes & kMeshNormals) != 0) update(1, data.normals.data(), data.normals.size() * sizeof(glm::vec3));
    if ((attributes & kMeshUvs) != 0) update(2, data.uvs.data(), data.uvs.size() * sizeof(glm::vec2));
    if ((attributes & kMeshColors) != 0) update(3, data.colors.data(), data.colors.size() * sizeof(glm::vec4));
    if ((attributes & kMeshIndices) != 0) update(4, data.indices.data(), data.indices.size() * sizeof(std::uint32_t));
}

void GLDevice::DestroyMesh(MeshId mesh) {
    GLMesh m;
    if (!meshes_.Remove(mesh, &m)) return;
    // As with textures, a reused name must not look as if it were already bound.
    if (boundVao_ == m.vao) boundVao_ = 0;
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(static_cast<GLsizei>(m.buffers.size()), m.buffers.data());
}

}  // namespace engine::render
