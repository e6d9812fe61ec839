/*
 * Compiles and links shader programs, records where their uniforms live, and loads those uniforms
 * before a draw. CreateShader sorts uniforms into built-ins, fed from the pass constants, and the
 * rest, fed from material, shader defaults or globals by property id. ProgramFor finds a
 * material's program, and ApplyUniforms then uploads only what differs from the values the program
 * last received. That works because GL keeps uniform values inside each program, so the serial,
 * ids and versions stored beside it must match what was really uploaded.
 */
#include "engine/render/GLDevice.h"

#include <algorithm>

#include <fmt/format.h>
#include "engine/log/Log.h"
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GLCommon.h"
#include "engine/render/GlobalShaderValues.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

// Shader programs: building them, reading their uniforms, and loading the
// uniforms of a draw from the pass, the material and the globals.

namespace engine::render {

using namespace gl;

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
// The sampler shares the name of the main texture property, so the texture passed to ApplyUniforms
// reaches it through mainTexUnit.
constexpr const char* kPlainFragment = R"(
in vec2 v_TexCoord;
in vec4 v_Color;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_TexCoord) * v_Color; }
)";

// Returns the compile log with trailing newlines and terminators removed. The length GL reports
// includes the terminator and may be 0, so the buffer holds at least one character.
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

// Compiles both stages, links, and lists the active uniforms.
Result<GLuint> BuildProgram(ShaderDialect dialect, const ShaderSource& source) {
    GLuint stages[2] = {0, 0};
    const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    const std::string* bodies[2] = {&source.vertex, &source.fragment};
    const std::string* paths[2] = {&source.vertexPath, &source.fragmentPath};
    for (int s = 0; s < 2; ++s) {
        // The sources hold only a stage's body; Complete turns it into the full text for the
        // dialect. GL copies the string in glShaderSource, so text may go out of scope after the
        // loop turn.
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
            // If the vertex stage fails, stages[1] is still 0, which glDeleteShader ignores, so
            // one cleanup serves both stages.
            glDeleteShader(stages[0]);
            glDeleteShader(stages[1]);
            return Result<GLuint>::Fail(std::move(message));
        }
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, stages[0]);
    glAttachShader(program, stages[1]);
    glLinkProgram(program);
    // The linked program no longer needs its stages. A shader that is still attached is only
    // flagged for deletion, so detaching first lets the deletes below free it at once.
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

// Builds the fallback program through the same path as any other shader, then takes it out of the
// registry into plainProgram_. No id refers to it afterwards, so DestroyShader cannot delete it.
Result<void> GLDevice::CreatePlainProgram() {
    ShaderSource plain{"Plain", "(built-in plain quad vertex)", "(built-in plain quad fragment)", kPlainVertex,
                       kPlainFragment};
    Result<ShaderId> plainId = CreateShader(plain);
    if (!plainId) return Result<void>::Fail(plainId.Error());
    programs_.Remove(plainId.Value(), &plainProgram_);
    return Result<void>::Ok();
}

// Builds the program, then walks its active uniforms once so that draws need no lookups by name.
// Built-ins keep a bare location, and other uniforms also keep type, array size, property id and
// texture unit. On failure nothing is added to the registry.
Result<ShaderId> GLDevice::CreateShader(const ShaderSource& source) {
    Result<GLuint> built = BuildProgram(dialect_, source);
    if (!built) return Result<ShaderId>::Fail(built.Error());
    GLProgram p;
    p.program = built.Value();
    p.name = source.name;
    // glUniform1i writes to the program in use, so the sampler units assigned in the loop need
    // this one bound.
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
        // GL reports an array under its first element, so "u_Weights[0]" is stored as "u_Weights"
        // to match the name a property is set by.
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
            // A unit of -1 marks a uniform that is not a sampler; samplers get theirs below.
            Uniform u{location, type, size, PropertyId::Of(n), -1};
            if (type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW) {
                // Units are handed out from 0 upward and must stay below kMaxTextureUnits.
                if (p.unitCount >= kMaxTextureUnits) {
                    glDeleteProgram(p.program);
                    // The deleted program was the bound one and GL may hand out its number again.
                    // A stale cache entry could then make a later program look as if it were
                    // already in use.
                    boundProgram_ = 0;
                    return Result<ShaderId>::Fail(
                        fmt::format("shader '{}' uses more than {} textures", source.name, kMaxTextureUnits));
                }
                u.unit = p.unitCount++;
                u.shadow = type == GL_SAMPLER_2D_SHADOW;
                p.shadowUnits[static_cast<std::size_t>(u.unit)] = u.shadow;
                // The sampler's unit is part of the program's state, so setting it once here holds
                // for every later draw. Draws only change which texture is bound to the unit.
                glUniform1i(location, u.unit);
                if (u.id == PropertyId::MainTex()) p.mainTexUnit = u.unit;
            } else if (type != GL_FLOAT && type != GL_FLOAT_VEC2 && type != GL_FLOAT_VEC3 && type != GL_FLOAT_VEC4 &&
                       type != GL_INT && type != GL_BOOL) {
                engine::Log::Warn("shader '{}': uniform {} has a type materials cannot set; it stays zero", source.name,
                                  n);
                // Skipped uniforms never reach p.uniforms. They keep the zero that linking gave
                // them.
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
    // Clears the cached binding because GL can reuse the number of a deleted program, and
    // UseProgram must not mistake a new one for this one.
    if (boundProgram_ == p.program) boundProgram_ = 0;
    glDeleteProgram(p.program);
}

// Looks up the program for a material, which must not be null. It returns null when the material
// has no shader or its shader id is not registered, and callers then skip the draw.
GLDevice::GLProgram* GLDevice::ProgramFor(const Material* material) {
    const Shader* shader = material->GetShader().get();
    GLProgram* p = shader != nullptr ? programs_.Find(shader->Id()) : nullptr;
    if (p == nullptr) {
        engine::Log::Error("material '{}' has no usable shader; its draw is skipped", material->Name());
    }
    return p;
}

// Loads uniforms in three steps: built-ins once per pass, properties when the material or globals
// changed, and textures on every call. The program is bound first because glUniform calls act on
// the program in use.
void GLDevice::ApplyUniforms(GLProgram& p, const Material* material, const GlobalShaderValues* globals,
                             TextureId mainTex) {
    UseProgram(p.program);
    // Each program remembers the serial of the pass it was last loaded for. Ten draws with one
    // program in one pass upload the camera and light values once. A location below 0 means the
    // shader does not use that built-in.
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

    // Id 0 and version 0 stand for drawing without a material, so a switch between material and
    // none also shows up as a change.
    const std::uint32_t materialId = material != nullptr ? material->Id() : 0;
    const std::uint32_t materialVersion = material != nullptr ? material->Version() : 0;
    const std::uint64_t globalsVersion = globals != nullptr ? globals->Version() : 0;
    // One difference reloads every property. The pointer to the globals is compared as well as the
    // version, since two separate sets may carry the same number.
    if (p.materialId != materialId || p.materialVersion != materialVersion || p.globals != globals ||
        p.globalsVersion != globalsVersion) {
        const Shader* shader = material != nullptr ? material->GetShader().get() : nullptr;
        for (const Uniform& u : p.uniforms) {
            // The first source that has the property wins: material, shader default, globals, then
            // zero. A shader default therefore hides a global of the same name.
            const PropertyValue* v = material != nullptr ? material->Find(u.id) : nullptr;
            if (v == nullptr && shader != nullptr) v = shader->FindDefault(u.id);
            std::span<const glm::vec4> array;
            if (v != nullptr) {
                // A material or default value is a single vector, so an array uniform fed from
                // here sees an array of one element. Longer arrays can come only from the globals.
                array = std::span<const glm::vec4>(&v->vector, 1);
            } else if (globals != nullptr) {
                v = globals->Find(u.id);
                array = globals->FindArray(u.id);
            }
            const glm::vec4 x = v != nullptr ? v->vector : glm::vec4(0.0f);
            switch (u.type) {
                case GL_SAMPLER_2D:
                case GL_SAMPLER_2D_SHADOW:
                    // Only the id is stored; the binding happens in the last loop. A property of
                    // another type counts as no texture and leads to the fallback there.
                    p.textures[static_cast<std::size_t>(u.unit)] =
                        v != nullptr && v->type == PropertyType::Texture ? v->texture : TextureId{};
                    break;
                case GL_FLOAT:
                    if (u.size > 1) {
                        // Float arrays are padded with zeros to their declared size, and each
                        // element takes the x of one vector. A uniform of size 4 given two vectors
                        // receives their two x values followed by 0, 0, which clears anything left
                        // from an earlier upload.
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
                    // The cast truncates toward zero, so 2.7 becomes 2 and a bool property of 0.5
                    // reads as false.
                    glUniform1i(u.location, static_cast<int>(x.x));
                    break;
                default:
                    break;
            }
        }
        // Recorded only after the uploads, so the next draw with the same material and globals can
        // skip the loop.
        p.materialId = materialId;
        p.materialVersion = materialVersion;
        p.globals = globals;
        p.globalsVersion = globalsVersion;
    }

    // Texture units are shared by all programs, so another program's draw may have changed them.
    // The bindings are therefore applied on each call, even when no property changed.
    for (int unit = 0; unit < p.unitCount; ++unit) {
        TextureId id = p.textures[static_cast<std::size_t>(unit)];
        // The caller's texture replaces the material's main texture for this draw alone. It is not
        // written to p.textures, so the next draw without one goes back to the material's own.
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

}  // namespace engine::render
