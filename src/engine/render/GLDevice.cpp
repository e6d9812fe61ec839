/*
 * Brings an OpenGL context into a known state, then puts a cache between the drawing code and GL
 * that drops calls which would change nothing. Create runs Init, which checks the version and
 * makes the fallback textures, the plain program and the streaming buffers before anyone gets a
 * device. The bind and state functions compare against remembered values, so a GL call that
 * bypasses them must leave those values true. BindTarget sends screen drawing to the multisampled
 * surface when one exists and to the window otherwise. ResolveScreen later copies that surface
 * into the window.
 */
#include "engine/render/GLDevice.h"

#include "engine/core/Assert.h"

#include <fmt/format.h>
#include "engine/log/Log.h"

#include "engine/render/GLCommon.h"
#include "engine/render/Window.h"

// The device's lifetime, its cache of GL state and the screen's surfaces.
// Programs, resources and drawing live in GLPrograms.cpp, GLResources.cpp
// and GLDraws.cpp.

namespace engine::render {

using namespace gl;

namespace {

const char* ErrorName(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        default:
            return "unknown GL error";
    }
}

}  // namespace

// Set-up sits in Init because a constructor cannot return a Result. When Init fails, the
// unique_ptr destroys the half-built device and only the error reaches the caller.
Result<std::unique_ptr<GLDevice>> GLDevice::Create(Window& window) {
    std::unique_ptr<GLDevice> device(new GLDevice(window));
    if (auto ready = device->Init(); !ready) return Result<std::unique_ptr<GLDevice>>::Fail(ready.Error());
    return Result<std::unique_ptr<GLDevice>>::Ok(std::move(device));
}

GLDevice::GLDevice(Window& window) : window_(&window) {}

Result<void> GLDevice::Init() {
    const bool desktop = platform::GlIsDesktop();
    const int version = platform::GlVersion();
    // Versions are major times ten plus minor: 33 is 3.3, and a desktop 3.2 context arrives as 32
    // and is refused.
    if ((desktop && version < 33) || (!desktop && version < 30)) {
        return Result<void>::Fail(fmt::format("the GL context is {} {}.{}; OpenGL 3.3 or OpenGL ES 3.0 is needed",
                                              desktop ? "OpenGL" : "OpenGL ES", version / 10, version % 10));
    }
    dialect_ = desktop ? ShaderDialect::Glsl330 : ShaderDialect::GlslEs300;
    description_ = fmt::format("{} | {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    // Rows are tightly packed. With GL's default alignment of 4, an R8 image 3 pixels wide would
    // be read as 4 bytes per row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Front faces run clockwise on screen: the view flips Z (see MeshData).
    glFrontFace(GL_CW);
    glDepthFunc(GL_LEQUAL);
    // Streams a mesh does not have read these constants.
    glVertexAttrib4f(kNormalLocation, 0.0f, 1.0f, 0.0f, 0.0f);
    glVertexAttrib4f(kUvLocation, 0.0f, 0.0f, 0.0f, 0.0f);
    // White leaves a colour unchanged when a shader multiplies by it. These constants belong to
    // the context and not to a VAO, so setting them once serves every mesh.
    glVertexAttrib4f(kColorLocation, 1.0f, 1.0f, 1.0f, 1.0f);

    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps, and a texture with a single level would be
    // incomplete under it. ApplySampler sets a filter without mipmaps.
    ApplySampler(FilterMode::Point, WrapMode::Clamp);

    glGenTextures(1, &farDepthTexture_);
    glBindTexture(GL_TEXTURE_2D, farDepthTexture_);
    // All bits set is depth 1.0, the farthest value. With the LEQUAL comparison below, a reference
    // depth of 0.7 gives 0.7 <= 1.0, so the lookup returns 1, which is lit.
    const std::uint32_t far = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
    ApplySampler(FilterMode::Bilinear, WrapMode::Clamp);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // The binds above went around BindTexture. Unbinding makes unit 0 agree with boundTextures_,
    // which starts as zeros.
    glBindTexture(GL_TEXTURE_2D, 0);

    if (auto plain = CreatePlainProgram(); !plain) return plain;

    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamBuffer_);
    glGenBuffers(1, &quadIndexBuffer_);
    glGenBuffers(1, &instanceBuffer_);
    BindVao(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    streamCapacity_ = 4096 * 4 * sizeof(QuadVertex);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamCapacity_), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(kPositionLocation);
    glEnableVertexAttribArray(kUvLocation);
    glEnableVertexAttribArray(kColorLocation);
    // Called while streamVao_ is bound, because an element buffer binding is recorded in the
    // current VAO.
    EnsureQuadIndices(4096);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Room for 4096 matrices of 64 bytes each, 256 KiB.
    instanceCapacity_ = 4096 * sizeof(glm::mat4);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    BindVao(0);

    screenSamples_ = window_->Samples() > 1 ? window_->Samples() : 0;
    // OpenGL ES 3.0 has no such switch. Enabling it there would raise GL_INVALID_ENUM, and the
    // check below would then fail the whole set-up.
    if (screenSamples_ > 1 && desktop) glEnable(GL_MULTISAMPLE);

    if (CheckErrors("device set-up") != 0) return Result<void>::Fail("the GL device raised errors while setting up");
    return Result<void>::Ok();
}

// Also runs after a failed Init. GL ignores the name 0 in delete calls, so objects that were not
// made yet need no checks. The context must still be current.
GLDevice::~GLDevice() {
    DestroyMultisampled();
    textures_.ForEach([](GLTexture& t) {
        glDeleteFramebuffers(1, &t.framebuffer);
        glDeleteRenderbuffers(1, &t.depth);
        glDeleteTextures(1, &t.texture);
    });
    meshes_.ForEach([](GLMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(static_cast<GLsizei>(m.buffers.size()), m.buffers.data());
    });
    programs_.ForEach([](GLProgram& p) { glDeleteProgram(p.program); });
    glDeleteProgram(plainProgram_.program);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteTextures(1, &farDepthTexture_);
    glDeleteVertexArrays(1, &streamVao_);
    glDeleteBuffers(1, &streamBuffer_);
    glDeleteBuffers(1, &quadIndexBuffer_);
    glDeleteBuffers(1, &instanceBuffer_);
}

glm::ivec2 GLDevice::ScreenSize() const { return window_->SizeInPixels(); }

// --- state cache ---

void GLDevice::UseProgram(unsigned program) {
    if (boundProgram_ == program) return;
    glUseProgram(program);
    boundProgram_ = program;
    ++stats_.shaderBinds;
}

void GLDevice::BindVao(unsigned vao) {
    if (boundVao_ == vao) return;
    glBindVertexArray(vao);
    boundVao_ = vao;
}

void GLDevice::BindFramebuffer(unsigned framebuffer) {
    if (boundFramebuffer_ == framebuffer) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    boundFramebuffer_ = framebuffer;
    ++stats_.targetBinds;
}

void GLDevice::SetViewport(int x, int y, int w, int h) {
    const std::array<int, 4> v{x, y, w, h};
    // The cached viewport starts with a width and height of -1, so the first real viewport is
    // always passed on to GL.
    if (viewport_ == v) return;
    glViewport(x, y, w, h);
    viewport_ = v;
}

// Each field is compared on its own and only the differences reach GL. Until the first call has
// set stateKnown_, everything is sent, since the defaults in state_ have not been applied.
void GLDevice::ApplyState(const RenderState& s) {
    if (!stateKnown_ || s.blend != state_.blend) {
        if (s.blend == BlendMode::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            switch (s.blend) {
                case BlendMode::Alpha:
                    glBlendEquation(GL_FUNC_ADD);
                    // Alpha has its own factors so that an opaque target stays opaque: source
                    // alpha 0.5 over 1.0 gives 0.5 + 1.0 * 0.5 = 1.0. Using GL_SRC_ALPHA there too
                    // would give 0.75.
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    break;
                case BlendMode::Additive:
                    glBlendEquation(GL_FUNC_ADD);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
                    break;
                case BlendMode::Max:
                    // GL_MAX ignores the blend factors, so none are set. The equation stays in
                    // force afterwards, which is why the other modes set GL_FUNC_ADD again.
                    glBlendEquation(GL_MAX);
                    break;
                case BlendMode::Opaque:
                    break;
            }
        }
    }
    if (!stateKnown_ || s.depthTest != state_.depthTest) {
        if (s.depthTest) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
    }
    if (!stateKnown_ || s.depthWrite != state_.depthWrite) glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    if (!stateKnown_ || s.cull != state_.cull) {
        if (s.cull == CullMode::None) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
    }
    state_ = s;
    stateKnown_ = true;
}

void GLDevice::BindTexture(int unit, unsigned texture) {
    // The early return leaves the active unit as it was, so callers cannot count on `unit` being
    // active afterwards. `unit` indexes the array unchecked and must be below kMaxTextureUnits.
    if (boundTextures_[static_cast<std::size_t>(unit)] == texture) return;
    if (activeUnit_ != unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        activeUnit_ = unit;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    boundTextures_[static_cast<std::size_t>(unit)] = texture;
    ++stats_.textureBinds;
}

bool GLDevice::BindTarget(TextureId target, glm::ivec2& size) {
    if (!target.IsValid()) {
        // This does not create the first surface; it only keeps an existing one at the window's
        // current size. If remaking it fails, drawing falls through to the window.
        if (multisampled_.framebuffer != 0 && EnsureMultisampled()) {
            BindFramebuffer(multisampled_.framebuffer);
            multisampledDrawn_ = true;
            size = multisampled_.size;
        } else {
            BindFramebuffer(0);
            size = ScreenSize();
        }
        return true;
    }
    const GLTexture* t = textures_.Find(target);
    VERDANT_ASSERT(t == nullptr || t->renderTarget, "drawing into a texture that is not a render target");
    if (t == nullptr || !t->renderTarget) return false;  // destroyed: the draw is dropped
    BindFramebuffer(t->framebuffer);
    size = {t->desc.width, t->desc.height};
    return true;
}

bool GLDevice::EnsureMultisampled() {
    const glm::ivec2 size = ScreenSize();
    if (multisampled_.framebuffer != 0 && multisampled_.size == size) return true;
    DestroyMultisampled();
    // The old surface is already gone here. An empty window leaves screenSamples_ alone, so a
    // later call can try again once the window has a size.
    if (screenSamples_ <= 1 || size.x <= 0 || size.y <= 0) return false;
    glGenRenderbuffers(1, &multisampled_.color);
    glBindRenderbuffer(GL_RENDERBUFFER, multisampled_.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, screenSamples_, GL_RGBA8, size.x, size.y);
    glGenRenderbuffers(1, &multisampled_.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, multisampled_.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, screenSamples_, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenFramebuffers(1, &multisampled_.framebuffer);
    BindFramebuffer(multisampled_.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, multisampled_.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, multisampled_.depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
        engine::Log::Warn("no {}-sample surface of {}x{} (status 0x{:x}); the screen is drawn without multisampling",
                          screenSamples_, size.x, size.y, status);
        DestroyMultisampled();
        // Later calls now stop at the sample test above, so neither the attempt nor the warning is
        // repeated.
        screenSamples_ = 0;
        return false;
    }
    multisampled_.size = size;
    return true;
}

void GLDevice::DestroyMultisampled() {
    if (multisampled_.framebuffer == 0 && multisampled_.color == 0 && multisampled_.depth == 0) return;
    // GL falls back to framebuffer 0 when the bound one is deleted, and may hand out the same name
    // again. A stale cache entry would then make BindFramebuffer skip a bind that is needed.
    if (boundFramebuffer_ == multisampled_.framebuffer) BindFramebuffer(0);
    glDeleteFramebuffers(1, &multisampled_.framebuffer);
    glDeleteRenderbuffers(1, &multisampled_.color);
    glDeleteRenderbuffers(1, &multisampled_.depth);
    multisampled_ = {};
    multisampledDrawn_ = false;
}

void GLDevice::ResolveScreen() {
    VERDANT_ASSERT(!inPass_, "the screen is resolved outside passes");
    // Without drawing since the last resolve, a copy would put old contents over what went
    // straight into the window.
    if (!multisampledDrawn_ || multisampled_.framebuffer == 0) return;
    multisampledDrawn_ = false;
    const glm::ivec2 size = multisampled_.size;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Source and target rectangles are identical, as ES 3.0 demands when resolving samples. Only
    // colour is copied; the depth stays behind.
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Whatever draws after the frame (a debug overlay) lands on the window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    boundFramebuffer_ = 0;
}

void GLDevice::Finish() { glFinish(); }

int GLDevice::CheckErrors(const char* where) {
    int count = 0;
    // GL can hold several errors, so they are read until none is left. The limit of 32 ends the
    // loop if glGetError keeps reporting one.
    for (GLenum e = glGetError(); e != GL_NO_ERROR && count < 32; e = glGetError()) {
        engine::Log::Error("GL error {} (0x{:x}) at {}", ErrorName(e), e, where);
        ++count;
    }
    return count;
}

}  // namespace engine::render
