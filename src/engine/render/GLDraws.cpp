/*
 * Turns clears, copies, quad batches and mesh draws into OpenGL calls. Whole-target operations
 * assert that no pass is open, while DrawMesh and DrawVertices must run between BeginPass and
 * EndPass. Quad geometry from copies, batches and DrawVertices funnels into DrawStream, which
 * loads uniforms and state, appends the vertices to a shared buffer and draws them with shared
 * quad indices. passSerial_ rises whenever new pass constants are set, which tells each program
 * that its per-pass uniforms are stale.
 */
#include "engine/render/GLDevice.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Assert.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/GLCommon.h"
#include "engine/render/Material.h"

// Drawing: operations on whole render targets, passes, the streamed quad
// and instance buffers, and the draws themselves.

namespace engine::render {

using namespace gl;

// --- render-target operations ---

bool GLDevice::BeginInternalPass(TextureId target) {
    // Replaces passSize_, pass_ and the viewport, which an open pass would still need for its
    // remaining draws.
    VERDANT_ASSERT(!inPass_, "render-target operations are not allowed inside a pass");
    if (!BindTarget(target, passSize_)) return false;
    SetViewport(0, 0, passSize_.x, passSize_.y);
    pass_ = {};
    // Resetting the constants keeps the camera, light and shadow values of the last pass out of
    // this one. The projection then maps one unit to one pixel with the origin at the lower left:
    // on a 640 by 360 target, (320, 180) lands at the centre of clip space.
    pass_.projection =
        glm::ortho(0.0f, static_cast<float>(passSize_.x), 0.0f, static_cast<float>(passSize_.y), -1.0f, 1.0f);
    pass_.viewProjection = pass_.projection;
    // Without a new serial, programs used in the previous pass would keep its projection, since
    // ApplyUniforms reloads the built-ins only when the serial differs.
    ++passSerial_;
    return true;
}

void GLDevice::Clear(TextureId target, const glm::vec4& color) {
    if (!BeginInternalPass(target)) return;
    // glClear obeys the depth mask, so depth writes must be on or the depth buffer would keep its
    // old contents. The other fields of the state are carried over unchanged, and the call is
    // skipped when the known state already writes depth.
    if (!state_.depthWrite || !stateKnown_) {
        RenderState s = state_;
        s.depthWrite = true;
        ApplyState(s);
    }
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Takes one of two routes: a framebuffer blit when no material is given and both ends are distinct
// render targets of equal size and format, otherwise a full-surface quad that samples the source.
// The copy is counted up front, even if the target then fails to bind or the material has no
// program.
void GLDevice::Copy(TextureId source, TextureId target, const Material* material, const GlobalShaderValues* globals) {
    ++stats_.copies;
    const GLTexture* from = textures_.Find(source);
    const GLTexture* to = textures_.Find(target);
    if (material == nullptr && from != nullptr && to != nullptr && from != to && from->renderTarget &&
        to->renderTarget && from->desc.width == to->desc.width && from->desc.height == to->desc.height &&
        from->desc.format == to->desc.format) {
        // Between equal targets a blit is an exact copy and skips the shader.
        VERDANT_ASSERT(!inPass_, "render-target operations are not allowed inside a pass");
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from->framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to->framebuffer);
        glBlitFramebuffer(0, 0, from->desc.width, from->desc.height, 0, 0, to->desc.width, to->desc.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Binding GL_FRAMEBUFFER sets the read and draw bindings together. After the split
        // bindings above this brings GL back in line with boundFramebuffer_, which holds a single
        // name for both.
        glBindFramebuffer(GL_FRAMEBUFFER, to->framebuffer);
        boundFramebuffer_ = to->framebuffer;
        ++stats_.drawCalls;
        stats_.triangles += 2;  // counted as the full-surface quad it stands for
        return;
    }
    if (!BeginInternalPass(target)) return;
    const float w = static_cast<float>(passSize_.x), h = static_cast<float>(passSize_.y);
    // Corners run from (0, 0) through (w, 0) and (w, h) to (0, h), the order the shared quad
    // indices expect. White vertex colour leaves the sampled texel unchanged in the plain program.
    const QuadVertex v[4] = {{{0, 0, 0}, {0, 0}, glm::vec4(1.0f)},
                             {{w, 0, 0}, {1, 0}, glm::vec4(1.0f)},
                             {{w, h, 0}, {1, 1}, glm::vec4(1.0f)},
                             {{0, h, 0}, {0, 1}, glm::vec4(1.0f)}};
    GLProgram* program = material != nullptr ? ProgramFor(material) : &plainProgram_;
    if (program == nullptr) return;
    DrawStream(v, *program, material, globals, source, RenderState{});
}

// Blits a rectangle to the same position in another target of equal size and format. Unlike Copy
// it has no shader route, so a pair that does not match is left untouched.
void GLDevice::CopyRegion(TextureId source, TextureId target, const RectI& rect) {
    VERDANT_ASSERT(!inPass_, "render-target operations are not allowed inside a pass");
    ++stats_.copies;
    const GLTexture* from = textures_.Find(source);
    const GLTexture* to = textures_.Find(target);
    if (from == nullptr || to == nullptr || from == to || !from->renderTarget || !to->renderTarget) return;
    if (from->desc.width != to->desc.width || from->desc.height != to->desc.height ||
        from->desc.format != to->desc.format) {
        return;
    }
    // Clips the rectangle to the target; both ends share one size, so this also bounds the source.
    // For example x = -4 with width 20 on a target 256 wide gives x0 = 0 and x1 = 16. A rectangle
    // wholly outside ends up with x0 >= x1 or y0 >= y1 and copies nothing.
    const int x0 = std::max(0, rect.x), y0 = std::max(0, rect.y);
    const int x1 = std::min(to->desc.width, rect.x + rect.width);
    const int y1 = std::min(to->desc.height, rect.y + rect.height);
    if (x0 >= x1 || y0 >= y1) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from->framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to->framebuffer);
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, to->framebuffer);
    boundFramebuffer_ = to->framebuffer;
    ++stats_.drawCalls;
}

// Expands each quad into four vertices and sends the whole batch to DrawStream as one draw, so all
// quads share a material, texture and blend mode. Rectangles are in target pixels because of the
// projection set by BeginInternalPass. An empty span returns before the target is bound.
void GLDevice::DrawQuads(TextureId target, const QuadBatch& batch, std::span<const Quad> quads) {
    if (quads.empty() || !BeginInternalPass(target)) return;
    // The vector is a reused member: clearing it drops the last batch but keeps its storage for
    // this one.
    scratchVertices_.clear();
    for (const Quad& q : quads) {
        const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.width, y1 = q.rect.y + q.rect.height;
        const float u0 = q.uv.x, v0 = q.uv.y, u1 = q.uv.x + q.uv.width, v1 = q.uv.y + q.uv.height;
        scratchVertices_.push_back({{x0, y0, 0}, {u0, v0}, q.color});
        scratchVertices_.push_back({{x1, y0, 0}, {u1, v0}, q.color});
        scratchVertices_.push_back({{x1, y1, 0}, {u1, v1}, q.color});
        scratchVertices_.push_back({{x0, y1, 0}, {u0, v1}, q.color});
    }
    GLProgram* program = batch.material != nullptr ? ProgramFor(batch.material) : &plainProgram_;
    if (program == nullptr) return;
    RenderState state;
    state.blend = batch.blend;
    DrawStream(scratchVertices_, *program, batch.material, batch.globals, batch.texture, state);
}

// Reads a whole target, or the window when the id is invalid, into out, which is resized to fit.
// On a false return out is untouched. Depth-only targets are refused because there is no colour to
// read.
bool GLDevice::ReadPixels(TextureId target, Image& out) {
    VERDANT_ASSERT(!inPass_, "ReadPixels is not allowed inside a pass");
    const GLTexture* t = textures_.Find(target);
    if (target.IsValid() && (t == nullptr || !t->renderTarget || t->depthOnly)) return false;
    glm::ivec2 size;
    // An invalid id means the window here, whereas an id that is valid but unknown has already
    // failed above. The resolve has to come before framebuffer 0 is read, or the multisampled
    // drawing would be absent from the result.
    if (!target.IsValid()) {
        // The window's surface, with the multisampled screen resolved into it.
        ResolveScreen();
        BindFramebuffer(0);
        size = ScreenSize();
    } else if (!BindTarget(target, size)) {
        return false;
    }
    const PixelFormat format = t != nullptr ? t->desc.format : PixelFormat::RGBA8;
    // RGBA bytes are the one read format ES guarantees; an R8 target keeps red.
    scratchBytes_.resize(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
    // Four bytes per pixel make each row a multiple of four, so GL's default pack alignment adds
    // no padding and the rows sit back to back.
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, scratchBytes_.data());
    out.Resize(size.x, size.y, format);
    if (format == PixelFormat::RGBA8) {
        std::memcpy(out.Pixels().data(), scratchBytes_.data(), scratchBytes_.size());
    } else {
        std::uint8_t* dst = out.Pixels().data();
        // Keeps the first of every four bytes: output byte 3 comes from scratch byte 12, the red
        // of the fourth pixel.
        for (std::size_t i = 0, n = out.Pixels().size(); i < n; ++i) dst[i] = scratchBytes_[i * 4];
    }
    return true;
}

// --- passes ---

void GLDevice::BeginPass(const PassDesc& pass) {
    VERDANT_ASSERT(!inPass_, "a pass is already open");
    inPass_ = true;
    // The multisampled framebuffer is created on first need, when a screen pass clears depth. This
    // has to happen before BindTarget picks the framebuffer for the pass.
    if (!pass.target.IsValid() && pass.clearDepth && screenSamples_ > 1 && multisampled_.framebuffer == 0)
        EnsureMultisampled();
    passDropped_ = !BindTarget(pass.target, passSize_);
    if (passDropped_) return;
    // A viewport without a positive width and height stands for the whole target.
    if (pass.viewport.width > 0.0f && pass.viewport.height > 0.0f) {
        SetViewport(static_cast<int>(pass.viewport.x), static_cast<int>(pass.viewport.y),
                    static_cast<int>(pass.viewport.width), static_cast<int>(pass.viewport.height));
    } else {
        SetViewport(0, 0, passSize_.x, passSize_.y);
    }
    if (pass.clearColor || pass.clearDepth) {
        GLbitfield mask = 0;
        if (pass.clearColor) {
            glClearColor(pass.color.r, pass.color.g, pass.color.b, pass.color.a);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (pass.clearDepth) {
            // The depth mask also governs glClear, so a last draw with depth writes off would
            // otherwise block this clear.
            RenderState s = state_;
            s.depthWrite = true;
            ApplyState(s);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        // A viewport smaller than the target clears only its own part.
        const bool partial =
            viewport_[0] != 0 || viewport_[1] != 0 || viewport_[2] != passSize_.x || viewport_[3] != passSize_.y;
        // glClear ignores the viewport and obeys only the scissor. With a 128 by 128 viewport on a
        // 256 by 256 target, the scissor keeps the other three quarters intact. It is switched off
        // right after, so later draws and clears are not cut.
        if (partial) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        }
        glClear(mask);
        if (partial) glDisable(GL_SCISSOR_TEST);
    }
    // The offset pushes filled triangles to slightly larger depth values, more so on steep slopes.
    // passBias_ records it so that EndPass turns off only what this pass turned on.
    if (pass.depthBias) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        passBias_ = true;
    }
    pass_ = pass.constants;
    ++passSerial_;
}

void GLDevice::EndPass() {
    VERDANT_ASSERT(inPass_, "no pass is open");
    inPass_ = false;
    passDropped_ = false;
    if (passBias_) {
        glDisable(GL_POLYGON_OFFSET_FILL);
        passBias_ = false;
    }
}

// Grows the shared index buffer to cover at least the given number of quads. It at least doubles,
// so a capacity of 100 asked for 101 becomes 200 and repeated small growth stays rare.
void GLDevice::EnsureQuadIndices(std::size_t quads) {
    if (quads <= quadIndexCapacity_) return;
    std::size_t capacity = std::max<std::size_t>(quadIndexCapacity_ * 2, quads);
    std::vector<std::uint32_t> indices(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
        const auto b = static_cast<std::uint32_t>(q * 4);
        // Two triangles share the diagonal from corner 0 to corner 2. Quad 1 has b = 4 and yields
        // 4, 5, 6 and 4, 6, 7.
        const std::uint32_t pattern[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(pattern, pattern + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    // The element buffer binding belongs to the bound vertex array. Binding streamVao_ first
    // attaches the indices to it and keeps a mesh's own index binding from being replaced.
    BindVao(streamVao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    quadIndexCapacity_ = capacity;
}

// Appends vertices to the stream buffer and returns the byte offset where they start. With a
// capacity of 1000 and an offset of 800, another 300 bytes do not fit, so the storage is renewed
// and they go to offset 0. The buffer stays bound to GL_ARRAY_BUFFER, which DrawStream needs for
// its attribute pointers.
std::size_t GLDevice::StreamVertices(std::span<const QuadVertex> vertices) {
    const std::size_t bytes = vertices.size_bytes();
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    if (bytes > streamCapacity_) {
        streamCapacity_ = std::max(bytes, streamCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamCapacity_), nullptr, GL_STREAM_DRAW);
        streamOffset_ = 0;
    } else if (streamOffset_ + bytes > streamCapacity_) {
        // Orphan: the driver keeps the old storage for draws still in flight.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamCapacity_), nullptr, GL_STREAM_DRAW);
        streamOffset_ = 0;
    }
    const std::size_t offset = streamOffset_;
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), vertices.data());
    streamOffset_ += bytes;
    return offset;
}

// Follows the same append, grow or renew scheme as StreamVertices, with a separate buffer and
// offset for instance matrices.
std::size_t GLDevice::StreamInstances(std::span<const glm::mat4> instances) {
    const std::size_t bytes = instances.size_bytes();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
        instanceOffset_ = 0;
    } else if (instanceOffset_ + bytes > instanceCapacity_) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
        instanceOffset_ = 0;
    }
    const std::size_t offset = instanceOffset_;
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), instances.data());
    instanceOffset_ += bytes;
    return offset;
}

void GLDevice::DrawStream(std::span<const QuadVertex> vertices, GLProgram& program, const Material* material,
                          const GlobalShaderValues* globals, TextureId mainTex, const RenderState& state) {
    // Whole quads only: ten vertices give two quads and the last two are ignored.
    const std::size_t quads = vertices.size() / 4;
    if (quads == 0) return;
    EnsureQuadIndices(quads);
    ApplyUniforms(program, material, globals, mainTex);
    ApplyState(state);
    BindVao(streamVao_);
    const std::size_t offset = StreamVertices(vertices.first(quads * 4));
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    // The indices start at zero for every draw, so the attribute pointers must move to where this
    // batch was written. Each pointer captures the buffer bound to GL_ARRAY_BUFFER at the time of
    // the call, which StreamVertices has just set.
    glVertexAttribPointer(kPositionLocation, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + offsetof(QuadVertex, position)));
    glVertexAttribPointer(kUvLocation, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + offsetof(QuadVertex, uv)));
    glVertexAttribPointer(kColorLocation, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + offsetof(QuadVertex, color)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(quads * 2);
}

// Draws all instances of a mesh in one call, with the material supplying blend, depth and cull
// state. An unknown mesh, an absent material or an empty instance list is skipped without a draw
// being counted.
void GLDevice::DrawMesh(const MeshDrawCommand& command) {
    VERDANT_ASSERT(inPass_, "DrawMesh needs an open pass");
    if (passDropped_) return;
    const GLMesh* m = meshes_.Find(command.mesh);
    if (m == nullptr || command.material == nullptr || command.instances.empty()) return;
    GLProgram* program = ProgramFor(command.material);
    if (program == nullptr) return;
    const Material& mat = *command.material;
    ApplyUniforms(*program, &mat, command.globals, {});
    ApplyState({mat.Blend(), mat.DepthTest(), mat.DepthWrite(), mat.Cull()});
    const std::size_t offset = StreamInstances(command.instances);
    BindVao(m->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // A mat4 attribute takes four consecutive locations, one per column. Column 2, for instance,
    // starts 32 bytes into each matrix. The pointers are set anew per draw because StreamInstances
    // returns a different offset as the buffer fills.
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttribPointer(kInstanceLocation + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<const void*>(offset + c * sizeof(glm::vec4)));
    }
    const auto instances = static_cast<GLsizei>(command.instances.size());
    if (m->indices != 0) {
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(m->indices), GL_UNSIGNED_INT, nullptr, instances);
        // Triangles count once per instance: 36 indices drawn 10 times add 120.
        stats_.triangles += static_cast<int>(m->indices / 3) * instances;
    } else {
        glDrawArraysInstanced(GL_TRIANGLES, 0, static_cast<GLsizei>(m->vertices), instances);
        stats_.triangles += static_cast<int>(m->vertices / 3) * instances;
    }
    ++stats_.drawCalls;
}

void GLDevice::DrawVertices(const VertexDrawCommand& command) {
    VERDANT_ASSERT(inPass_, "DrawVertices needs an open pass");
    if (passDropped_) return;
    // Without a material the plain program is used with alpha blending, no depth test or write and
    // no culling, so vertices land in submission order whatever their winding.
    if (command.material == nullptr) {
        DrawStream(command.vertices, plainProgram_, nullptr, command.globals, command.texture,
                   {BlendMode::Alpha, false, false, CullMode::None});
        return;
    }
    GLProgram* program = ProgramFor(command.material);
    if (program == nullptr) return;
    const Material& mat = *command.material;
    DrawStream(command.vertices, *program, &mat, command.globals, command.texture,
               {mat.Blend(), mat.DepthTest(), mat.DepthWrite(), mat.Cull()});
}

}  // namespace engine::render
