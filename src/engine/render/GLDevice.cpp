#include "engine/render/GLDevice.h"

#include <algorithm>
#include "engine/core/Assert.h"
#include <cstring>

#include <epoxy/gl.h>
#include <fmt/format.h>
#include "engine/log/Log.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GlobalShaderValues.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"

// Mesa's software driver keeps a few allocations of a multisampled context
// until the process ends; the leak checker (sanitizer builds) is told they
// are not ours. Every executable that can make a GL context links this file.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libGLX_mesa.so\n";
}

// Reading the registers of Mesa's worker threads at exit crashes the leak
// checker's tracer after an ES context has drawn with multisampling. Leaving
// registers out only makes the check stricter: nothing it finds is hidden.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_options() {
    return "use_registers=0";
}

namespace engine::render {
namespace {

// The plain quad program: texel times vertex colour. Used for copies and
// quads without a material.
constexpr const char* kPlainVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_TexCoord;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_ViewProjection;
out vec2 v_TexCoord;
out vec4 v_Color;
void main() {
  v_TexCoord = a_TexCoord;
  v_Color = a_Color;
  gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
}
)";
constexpr const char* kPlainFragment = R"(
in vec2 v_TexCoord;
in vec4 v_Color;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_TexCoord) * v_Color; }
)";

constexpr GLuint kPositionLocation = 0, kNormalLocation = 1, kUvLocation = 2, kColorLocation = 3, kInstanceLocation = 4;

GLint InternalFormat(PixelFormat f) { return f == PixelFormat::R8 ? GL_R8 : GL_RGBA8; }
GLenum UploadFormat(PixelFormat f) { return f == PixelFormat::R8 ? GL_RED : GL_RGBA; }

void ApplySampler(FilterMode filter, WrapMode wrap) {
    const GLint f = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint w = wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
}

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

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

// Compiles both stages, links, and lists the active uniforms.
Result<GLuint> BuildProgram(ShaderDialect dialect, const ShaderSource& source) {
    GLuint stages[2] = {0, 0};
    const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    const std::string* bodies[2] = {&source.vertex, &source.fragment};
    const std::string* paths[2] = {&source.vertexPath, &source.fragmentPath};
    for (int s = 0; s < 2; ++s) {
        const std::string text =
            ShaderSource::Complete(dialect, s == 0 ? ShaderStage::Vertex : ShaderStage::Fragment, *bodies[s]);
        stages[s] = glCreateShader(kinds[s]);
        const char* ptr = text.c_str();
        glShaderSource(stages[s], 1, &ptr, nullptr);
        glCompileShader(stages[s]);
        GLint ok = GL_FALSE;
        glGetShaderiv(stages[s], GL_COMPILE_STATUS, &ok);
        if (ok != GL_TRUE) {
            std::string message =
                fmt::format("shader '{}': {} failed to compile ({}):\n{}", source.name,
                            paths[s]->empty() ? (s == 0 ? "vertex stage" : "fragment stage") : *paths[s],
                            dialect == ShaderDialect::Glsl330 ? "GLSL 330" : "GLSL ES 300", ShaderLog(stages[s]));
            glDeleteShader(stages[0]);
            glDeleteShader(stages[1]);
            return Result<GLuint>::Fail(std::move(message));
        }
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, stages[0]);
    glAttachShader(program, stages[1]);
    glLinkProgram(program);
    glDetachShader(program, stages[0]);
    glDetachShader(program, stages[1]);
    glDeleteShader(stages[0]);
    glDeleteShader(stages[1]);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::string message = fmt::format("shader '{}': {} + {} failed to link:\n{}", source.name, source.vertexPath,
                                          source.fragmentPath, ProgramLog(program));
        glDeleteProgram(program);
        return Result<GLuint>::Fail(std::move(message));
    }
    return Result<GLuint>::Ok(program);
}

}  // namespace

Result<std::unique_ptr<GLDevice>> GLDevice::Create(Window& window) {
    std::unique_ptr<GLDevice> device(new GLDevice(window));
    if (auto ready = device->Init(); !ready) return Result<std::unique_ptr<GLDevice>>::Fail(ready.Error());
    return Result<std::unique_ptr<GLDevice>>::Ok(std::move(device));
}

GLDevice::GLDevice(Window& window) : window_(&window) {}

Result<void> GLDevice::Init() {
    const bool desktop = epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    if ((desktop && version < 33) || (!desktop && version < 30)) {
        return Result<void>::Fail(fmt::format("the GL context is {} {}.{}; OpenGL 3.3 or OpenGL ES 3.0 is needed",
                                              desktop ? "OpenGL" : "OpenGL ES", version / 10, version % 10));
    }
    dialect_ = desktop ? ShaderDialect::Glsl330 : ShaderDialect::GlslEs300;
    description_ = fmt::format("{} | {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Front faces run clockwise on screen: the view flips Z (see MeshData).
    glFrontFace(GL_CW);
    glDepthFunc(GL_LEQUAL);
    // Streams a mesh does not have read these constants.
    glVertexAttrib4f(kNormalLocation, 0.0f, 1.0f, 0.0f, 0.0f);
    glVertexAttrib4f(kUvLocation, 0.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(kColorLocation, 1.0f, 1.0f, 1.0f, 1.0f);

    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    ApplySampler(FilterMode::Point, WrapMode::Clamp);

    glGenTextures(1, &farDepthTexture_);
    glBindTexture(GL_TEXTURE_2D, farDepthTexture_);
    const std::uint32_t far = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
    ApplySampler(FilterMode::Bilinear, WrapMode::Clamp);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    ShaderSource plain{"Plain", "(built-in plain quad vertex)", "(built-in plain quad fragment)", kPlainVertex,
                       kPlainFragment};
    Result<ShaderId> plainId = CreateShader(plain);
    if (!plainId) return Result<void>::Fail(plainId.Error());
    programs_.Remove(plainId.Value(), &plainProgram_);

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
    EnsureQuadIndices(4096);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    instanceCapacity_ = 4096 * sizeof(glm::mat4);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    BindVao(0);

    screenSamples_ = window_->Samples() > 1 ? window_->Samples() : 0;
    if (screenSamples_ > 1 && desktop) glEnable(GL_MULTISAMPLE);

    if (CheckErrors("device set-up") != 0) return Result<void>::Fail("the GL device raised errors while setting up");
    return Result<void>::Ok();
}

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
    if (viewport_ == v) return;
    glViewport(x, y, w, h);
    viewport_ = v;
}

void GLDevice::ApplyState(const RenderState& s) {
    if (!stateKnown_ || s.blend != state_.blend) {
        if (s.blend == BlendMode::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            switch (s.blend) {
                case BlendMode::Alpha:
                    glBlendEquation(GL_FUNC_ADD);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    break;
                case BlendMode::Additive:
                    glBlendEquation(GL_FUNC_ADD);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
                    break;
                case BlendMode::Max:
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
        screenSamples_ = 0;
        return false;
    }
    multisampled_.size = size;
    return true;
}

void GLDevice::DestroyMultisampled() {
    if (multisampled_.framebuffer == 0 && multisampled_.color == 0 && multisampled_.depth == 0) return;
    if (boundFramebuffer_ == multisampled_.framebuffer) BindFramebuffer(0);
    glDeleteFramebuffers(1, &multisampled_.framebuffer);
    glDeleteRenderbuffers(1, &multisampled_.color);
    glDeleteRenderbuffers(1, &multisampled_.depth);
    multisampled_ = {};
    multisampledDrawn_ = false;
}

void GLDevice::ResolveScreen() {
    VERDANT_ASSERT(!inPass_, "the screen is resolved outside passes");
    if (!multisampledDrawn_ || multisampled_.framebuffer == 0) return;
    multisampledDrawn_ = false;
    const glm::ivec2 size = multisampled_.size;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Whatever draws after the frame (a debug overlay) lands on the window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    boundFramebuffer_ = 0;
}

// --- textures ---

TextureId GLDevice::CreateTexture(const TextureDesc& desc, std::span<const std::uint8_t> pixels) {
    if (desc.width <= 0 || desc.height <= 0) {
        engine::Log::Error("texture size {}x{} is not positive", desc.width, desc.height);
        return {};
    }
    const std::size_t bytes = static_cast<std::size_t>(desc.width) * static_cast<std::size_t>(desc.height) *
                              static_cast<std::size_t>(BytesPerPixel(desc.format));
    if (!pixels.empty() && pixels.size() != bytes) {
        engine::Log::Error("texture {}x{} needs {} bytes, got {}", desc.width, desc.height, bytes, pixels.size());
        return {};
    }
    if (pixels.empty()) {
        scratchBytes_.assign(bytes, 0);
        pixels = scratchBytes_;
    }
    GLTexture t;
    t.desc = desc;
    glGenTextures(1, &t.texture);
    BindTexture(0, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, InternalFormat(desc.format), desc.width, desc.height, 0, UploadFormat(desc.format),
                 GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    ApplySampler(desc.filter, desc.wrap);
    return textures_.Add(t);
}

TextureId GLDevice::CreateRenderTarget(const RenderTargetDesc& desc) {
    VERDANT_ASSERT(!inPass_, "render targets are made outside passes");
    if (desc.depthOnly) return CreateDepthTarget(desc);
    TextureId id = CreateTexture({desc.width, desc.height, desc.format, desc.filter, desc.wrap}, {});
    GLTexture* t = textures_.Find(id);
    if (t == nullptr) return {};
    t->renderTarget = true;
    glGenFramebuffers(1, &t->framebuffer);
    BindFramebuffer(t->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
    if (desc.depth) {
        glGenRenderbuffers(1, &t->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t->depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, desc.width, desc.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::Error("render target {}x{} is incomplete (status 0x{:x})", desc.width, desc.height, status);
        DestroyTexture(id);
        return {};
    }
    return id;
}

TextureId GLDevice::CreateDepthTarget(const RenderTargetDesc& desc) {
    if (desc.width <= 0 || desc.height <= 0) {
        engine::Log::Error("depth target size {}x{} is not positive", desc.width, desc.height);
        return {};
    }
    GLTexture t;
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &t.framebuffer);
    BindFramebuffer(t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const TextureId id = textures_.Add(t);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::Error("depth target {}x{} is incomplete (status 0x{:x})", desc.width, desc.height, status);
        DestroyTexture(id);
        return {};
    }
    return id;
}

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
    t->desc.filter = filter;
    t->desc.wrap = wrap;
    BindTexture(0, t->texture);
    ApplySampler(filter, wrap);
}

void GLDevice::DestroyTexture(TextureId texture) {
    GLTexture t;
    if (!textures_.Remove(texture, &t)) return;
    for (unsigned& bound : boundTextures_) {
        if (bound == t.texture) bound = 0;
    }
    if (boundFramebuffer_ == t.framebuffer && t.framebuffer != 0) boundFramebuffer_ = ~0u;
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

// --- shaders ---

Result<ShaderId> GLDevice::CreateShader(const ShaderSource& source) {
    Result<GLuint> built = BuildProgram(dialect_, source);
    if (!built) return Result<ShaderId>::Fail(built.Error());
    GLProgram p;
    p.program = built.Value();
    p.name = source.name;
    UseProgram(p.program);

    GLint count = 0;
    glGetProgramiv(p.program, GL_ACTIVE_UNIFORMS, &count);
    char name[256];
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p.program, static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
        const GLint location = glGetUniformLocation(p.program, name);
        if (location < 0) continue;  // in a uniform block
        std::string_view n(name, static_cast<std::size_t>(length));
        if (n.size() > 3 && n.substr(n.size() - 3) == "[0]") n.remove_suffix(3);
        if (n == "u_View") {
            p.builtins.view = location;
        } else if (n == "u_Projection") {
            p.builtins.projection = location;
        } else if (n == "u_ViewProjection") {
            p.builtins.viewProjection = location;
        } else if (n == "u_CameraPosition") {
            p.builtins.cameraPosition = location;
        } else if (n == "u_LightDirection") {
            p.builtins.lightDirection = location;
        } else if (n == "u_LightColor") {
            p.builtins.lightColor = location;
        } else if (n == "u_AmbientColor") {
            p.builtins.ambientColor = location;
        } else if (n == "u_Time") {
            p.builtins.time = location;
        } else if (n == "u_TargetSize") {
            p.builtins.targetSize = location;
        } else if (n == "u_ShadowMatrix") {
            p.builtins.shadowMatrix = location;
        } else if (n == "u_ShadowParams") {
            p.builtins.shadowParams = location;
        } else {
            Uniform u{location, type, size, PropertyId::Of(n), -1};
            if (type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW) {
                if (p.unitCount >= kMaxTextureUnits) {
                    glDeleteProgram(p.program);
                    boundProgram_ = 0;
                    return Result<ShaderId>::Fail(
                        fmt::format("shader '{}' uses more than {} textures", source.name, kMaxTextureUnits));
                }
                u.unit = p.unitCount++;
                u.shadow = type == GL_SAMPLER_2D_SHADOW;
                p.shadowUnits[static_cast<std::size_t>(u.unit)] = u.shadow;
                glUniform1i(location, u.unit);
                if (u.id == PropertyId::MainTex()) p.mainTexUnit = u.unit;
            } else if (type != GL_FLOAT && type != GL_FLOAT_VEC2 && type != GL_FLOAT_VEC3 && type != GL_FLOAT_VEC4 &&
                       type != GL_INT && type != GL_BOOL) {
                engine::Log::Warn("shader '{}': uniform {} has a type materials cannot set; it stays zero", source.name,
                                  n);
                continue;
            }
            p.uniforms.push_back(u);
        }
    }
    return Result<ShaderId>::Ok(programs_.Add(std::move(p)));
}

void GLDevice::DestroyShader(ShaderId shader) {
    GLProgram p;
    if (!programs_.Remove(shader, &p)) return;
    if (boundProgram_ == p.program) boundProgram_ = 0;
    glDeleteProgram(p.program);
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
        if (bytes == 0) return;
        glGenBuffers(1, &m.buffers[slot]);
        glBindBuffer(GL_ARRAY_BUFFER, m.buffers[slot]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), ptr, usage);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    };
    stream(0, data.positions.data(), data.positions.size() * sizeof(glm::vec3), kPositionLocation, 3);
    stream(1, data.normals.data(), data.normals.size() * sizeof(glm::vec3), kNormalLocation, 3);
    stream(2, data.uvs.data(), data.uvs.size() * sizeof(glm::vec2), kUvLocation, 2);
    stream(3, data.colors.data(), data.colors.size() * sizeof(glm::vec4), kColorLocation, 4);
    if (!data.indices.empty()) {
        glGenBuffers(1, &m.buffers[4]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.buffers[4]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), usage);
    }
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(kInstanceLocation + c);
        glVertexAttribDivisor(kInstanceLocation + c, 1);
    }
    BindVao(0);
    return meshes_.Add(m);
}

void GLDevice::UpdateMesh(MeshId mesh, const MeshData& data, std::uint32_t attributes) {
    const GLMesh* m = meshes_.Find(mesh);
    if (m == nullptr) return;
    VERDANT_ASSERT(m->vertices == data.positions.size() && m->indices == data.indices.size(),
                   "UpdateMesh must keep the counts");
    auto update = [&](std::size_t slot, const void* ptr, std::size_t bytes) {
        if (m->buffers[slot] == 0 || bytes == 0) return;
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
    if (boundVao_ == m.vao) boundVao_ = 0;
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(static_cast<GLsizei>(m.buffers.size()), m.buffers.data());
}

// --- render-target operations ---

bool GLDevice::BeginInternalPass(TextureId target) {
    VERDANT_ASSERT(!inPass_, "render-target operations are not allowed inside a pass");
    if (!BindTarget(target, passSize_)) return false;
    SetViewport(0, 0, passSize_.x, passSize_.y);
    pass_ = {};
    pass_.projection =
        glm::ortho(0.0f, static_cast<float>(passSize_.x), 0.0f, static_cast<float>(passSize_.y), -1.0f, 1.0f);
    pass_.viewProjection = pass_.projection;
    ++passSerial_;
    return true;
}

void GLDevice::Clear(TextureId target, const glm::vec4& color) {
    if (!BeginInternalPass(target)) return;
    if (!state_.depthWrite || !stateKnown_) {
        RenderState s = state_;
        s.depthWrite = true;
        ApplyState(s);
    }
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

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
        glBindFramebuffer(GL_FRAMEBUFFER, to->framebuffer);
        boundFramebuffer_ = to->framebuffer;
        ++stats_.drawCalls;
        stats_.triangles += 2;  // counted as the full-surface quad it stands for
        return;
    }
    if (!BeginInternalPass(target)) return;
    const float w = static_cast<float>(passSize_.x), h = static_cast<float>(passSize_.y);
    const QuadVertex v[4] = {{{0, 0, 0}, {0, 0}, glm::vec4(1.0f)},
                             {{w, 0, 0}, {1, 0}, glm::vec4(1.0f)},
                             {{w, h, 0}, {1, 1}, glm::vec4(1.0f)},
                             {{0, h, 0}, {0, 1}, glm::vec4(1.0f)}};
    GLProgram* program = material != nullptr ? ProgramFor(material) : &plainProgram_;
    if (program == nullptr) return;
    DrawStream(v, *program, material, globals, source, RenderState{});
}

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

void GLDevice::DrawQuads(TextureId target, const QuadBatch& batch, std::span<const Quad> quads) {
    if (quads.empty() || !BeginInternalPass(target)) return;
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

bool GLDevice::ReadPixels(TextureId target, Image& out) {
    VERDANT_ASSERT(!inPass_, "ReadPixels is not allowed inside a pass");
    const GLTexture* t = textures_.Find(target);
    if (target.IsValid() && (t == nullptr || !t->renderTarget || t->depthOnly)) return false;
    glm::ivec2 size;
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
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, scratchBytes_.data());
    out.Resize(size.x, size.y, format);
    if (format == PixelFormat::RGBA8) {
        std::memcpy(out.Pixels().data(), scratchBytes_.data(), scratchBytes_.size());
    } else {
        std::uint8_t* dst = out.Pixels().data();
        for (std::size_t i = 0, n = out.Pixels().size(); i < n; ++i) dst[i] = scratchBytes_[i * 4];
    }
    return true;
}

// --- passes ---

void GLDevice::BeginPass(const PassDesc& pass) {
    VERDANT_ASSERT(!inPass_, "a pass is already open");
    inPass_ = true;
    if (!pass.target.IsValid() && pass.clearDepth && screenSamples_ > 1 && multisampled_.framebuffer == 0)
        EnsureMultisampled();
    passDropped_ = !BindTarget(pass.target, passSize_);
    if (passDropped_) return;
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
            RenderState s = state_;
            s.depthWrite = true;
            ApplyState(s);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        // A viewport smaller than the target clears only its own part.
        const bool partial =
            viewport_[0] != 0 || viewport_[1] != 0 || viewport_[2] != passSize_.x || viewport_[3] != passSize_.y;
        if (partial) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        }
        glClear(mask);
        if (partial) glDisable(GL_SCISSOR_TEST);
    }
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

GLDevice::GLProgram* GLDevice::ProgramFor(const Material* material) {
    const Shader* shader = material->GetShader().get();
    GLProgram* p = shader != nullptr ? programs_.Find(shader->Id()) : nullptr;
    if (p == nullptr) {
        engine::Log::Error("material '{}' has no usable shader; its draw is skipped", material->Name());
    }
    return p;
}

void GLDevice::ApplyUniforms(GLProgram& p, const Material* material, const GlobalShaderValues* globals,
                             TextureId mainTex) {
    UseProgram(p.program);
    if (p.passSerial != passSerial_) {
        const Builtins& b = p.builtins;
        if (b.view >= 0) glUniformMatrix4fv(b.view, 1, GL_FALSE, glm::value_ptr(pass_.view));
        if (b.projection >= 0) glUniformMatrix4fv(b.projection, 1, GL_FALSE, glm::value_ptr(pass_.projection));
        if (b.viewProjection >= 0)
            glUniformMatrix4fv(b.viewProjection, 1, GL_FALSE, glm::value_ptr(pass_.viewProjection));
        if (b.cameraPosition >= 0) glUniform3fv(b.cameraPosition, 1, glm::value_ptr(pass_.cameraPosition));
        if (b.lightDirection >= 0) glUniform3fv(b.lightDirection, 1, glm::value_ptr(pass_.lightDirection));
        if (b.lightColor >= 0) glUniform4fv(b.lightColor, 1, glm::value_ptr(pass_.lightColor));
        if (b.ambientColor >= 0) glUniform4fv(b.ambientColor, 1, glm::value_ptr(pass_.ambientColor));
        if (b.time >= 0) glUniform1f(b.time, pass_.time);
        if (b.targetSize >= 0)
            glUniform2f(b.targetSize, static_cast<float>(passSize_.x), static_cast<float>(passSize_.y));
        if (b.shadowMatrix >= 0) glUniformMatrix4fv(b.shadowMatrix, 1, GL_FALSE, glm::value_ptr(pass_.shadowMatrix));
        if (b.shadowParams >= 0) glUniform4fv(b.shadowParams, 1, glm::value_ptr(pass_.shadowParams));
        p.passSerial = passSerial_;
    }

    const std::uint32_t materialId = material != nullptr ? material->Id() : 0;
    const std::uint32_t materialVersion = material != nullptr ? material->Version() : 0;
    const std::uint64_t globalsVersion = globals != nullptr ? globals->Version() : 0;
    if (p.materialId != materialId || p.materialVersion != materialVersion || p.globals != globals ||
        p.globalsVersion != globalsVersion) {
        const Shader* shader = material != nullptr ? material->GetShader().get() : nullptr;
        for (const Uniform& u : p.uniforms) {
            const PropertyValue* v = material != nullptr ? material->Find(u.id) : nullptr;
            if (v == nullptr && shader != nullptr) v = shader->FindDefault(u.id);
            std::span<const glm::vec4> array;
            if (v != nullptr) {
                array = std::span<const glm::vec4>(&v->vector, 1);
            } else if (globals != nullptr) {
                v = globals->Find(u.id);
                array = globals->FindArray(u.id);
            }
            const glm::vec4 x = v != nullptr ? v->vector : glm::vec4(0.0f);
            switch (u.type) {
                case GL_SAMPLER_2D:
                case GL_SAMPLER_2D_SHADOW:
                    p.textures[static_cast<std::size_t>(u.unit)] =
                        v != nullptr && v->type == PropertyType::Texture ? v->texture : TextureId{};
                    break;
                case GL_FLOAT:
                    if (u.size > 1) {
                        scratchFloats_.assign(static_cast<std::size_t>(u.size), 0.0f);
                        for (std::size_t i = 0; i < array.size() && i < scratchFloats_.size(); ++i)
                            scratchFloats_[i] = array[i].x;
                        glUniform1fv(u.location, u.size, scratchFloats_.data());
                    } else {
                        glUniform1f(u.location, x.x);
                    }
                    break;
                case GL_FLOAT_VEC2:
                    glUniform2f(u.location, x.x, x.y);
                    break;
                case GL_FLOAT_VEC3:
                    glUniform3f(u.location, x.x, x.y, x.z);
                    break;
                case GL_FLOAT_VEC4:
                    if (u.size > 1) {
                        if (!array.empty()) {
                            glUniform4fv(u.location, std::min(u.size, static_cast<int>(array.size())), &array[0].x);
                        }
                    } else {
                        glUniform4f(u.location, x.x, x.y, x.z, x.w);
                    }
                    break;
                case GL_INT:
                case GL_BOOL:
                    glUniform1i(u.location, static_cast<int>(x.x));
                    break;
                default:
                    break;
            }
        }
        p.materialId = materialId;
        p.materialVersion = materialVersion;
        p.globals = globals;
        p.globalsVersion = globalsVersion;
    }

    for (int unit = 0; unit < p.unitCount; ++unit) {
        TextureId id = p.textures[static_cast<std::size_t>(unit)];
        if (unit == p.mainTexUnit && mainTex.IsValid()) id = mainTex;
        const GLTexture* t = textures_.Find(id);
        // A sampler reads only its own kind of texture: depth for shadow samplers.
        const bool shadow = p.shadowUnits[static_cast<std::size_t>(unit)];
        if (t != nullptr && t->depthOnly == shadow) {
            BindTexture(unit, t->texture);
        } else {
            BindTexture(unit, shadow ? farDepthTexture_ : whiteTexture_);
        }
    }
}

void GLDevice::EnsureQuadIndices(std::size_t quads) {
    if (quads <= quadIndexCapacity_) return;
    std::size_t capacity = std::max<std::size_t>(quadIndexCapacity_ * 2, quads);
    std::vector<std::uint32_t> indices(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
        const auto b = static_cast<std::uint32_t>(q * 4);
        const std::uint32_t pattern[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(pattern, pattern + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    BindVao(streamVao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    quadIndexCapacity_ = capacity;
}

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
    const std::size_t quads = vertices.size() / 4;
    if (quads == 0) return;
    EnsureQuadIndices(quads);
    ApplyUniforms(program, material, globals, mainTex);
    ApplyState(state);
    BindVao(streamVao_);
    const std::size_t offset = StreamVertices(vertices.first(quads * 4));
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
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
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttribPointer(kInstanceLocation + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<const void*>(offset + c * sizeof(glm::vec4)));
    }
    const auto instances = static_cast<GLsizei>(command.instances.size());
    if (m->indices != 0) {
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(m->indices), GL_UNSIGNED_INT, nullptr, instances);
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

void GLDevice::Finish() { glFinish(); }

int GLDevice::CheckErrors(const char* where) {
    int count = 0;
    for (GLenum e = glGetError(); e != GL_NO_ERROR && count < 32; e = glGetError()) {
        engine::Log::Error("GL error {} (0x{:x}) at {}", ErrorName(e), e, where);
        ++count;
    }
    return count;
}

}  // namespace engine::render
