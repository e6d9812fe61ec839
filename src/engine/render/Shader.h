#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/PropertyId.h"
#include "engine/render/PropertyValue.h"
#include "engine/render/RenderTypes.h"

namespace engine::render {

class GraphicsDevice;
class Image;
class Material;

// Lets a CPU fragment read what its GLSL twin reads: textures and vectors by
// property name, from the material first and then the global table.
class CpuShaderInputs {
public:
    virtual ~CpuShaderInputs() = default;
    // Samples with the texture's own filter and wrap; a missing texture reads white.
    [[nodiscard]] virtual glm::vec4 Sample(PropertyId texture, glm::vec2 uv) const = 0;
    // A missing value reads zero.
    [[nodiscard]] virtual glm::vec4 Vector(PropertyId property) const = 0;
    // In texels, as GLSL's textureSize; a missing texture is the 1 x 1 white one.
    [[nodiscard]] virtual glm::vec2 TextureSize(PropertyId texture) const = 0;
    // The texels themselves (row 0 at v = 0), for a twin that reads a whole
    // quad's worth at once; null when missing or not on the CPU.
    [[nodiscard]] virtual const Image* TextureImage(PropertyId texture) const = 0;
};

// What a fragment of a quad or copy sees: the interpolated texture coordinate
// and vertex colour, the texel centre in target pixels.
struct CpuFragmentInput {
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
    glm::vec2 pixel{0.0f};
    const CpuShaderInputs* inputs = nullptr;
};

// A quad's covered texels [x0, x1) x [y0, y1) of `target`, for a twin that
// writes them all in one call instead of returning one colour per fragment.
struct CpuQuadSpan {
    Image* target = nullptr;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    RectF rect;
    RectF uv{0.0f, 0.0f, 1.0f, 1.0f};
    const CpuShaderInputs* inputs = nullptr;
};

// A compiled GPU program (or its stand-in on the null device). Owned through
// shared pointers by the shader library and the materials that use it; the
// device must outlive it.
class Shader {
public:
    // The null device cannot run GLSL: a shader used for quads and copies there
    // needs a C++ twin of its fragment stage returning the colour it writes.
    using CpuFragment = std::function<glm::vec4(const CpuFragmentInput&)>;

    Shader(GraphicsDevice& device, ShaderId id, std::string name);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    [[nodiscard]] ShaderId Id() const { return id_; }
    [[nodiscard]] const std::string& Name() const { return name_; }

    void SetCpuFragment(CpuFragment fragment) { cpuFragment_ = std::move(fragment); }
    [[nodiscard]] const CpuFragment& GetCpuFragment() const { return cpuFragment_; }
    // The same twin over a whole quad drawn opaque (what it writes is the
    // texel's new value): for shaders the game draws every step, where a call
    // per fragment is most of the cost. Must write what the fragment twin
    // would; null: the fragment twin runs.
    using CpuQuadFill = void (*)(const CpuQuadSpan& span);
    void SetCpuQuadFill(CpuQuadFill fill) { cpuQuadFill_ = fill; }
    [[nodiscard]] CpuQuadFill GetCpuQuadFill() const { return cpuQuadFill_; }

    // A value the shader declares for a property no material sets (GLSL ES has
    // no uniform initialisers). Looked up after the material and before the
    // global table, so a declared property is never taken from the globals.
    void SetDefault(PropertyId id, const glm::vec4& value);
    [[nodiscard]] const PropertyValue* FindDefault(PropertyId id) const;

private:
    struct Default {
        PropertyId id;
        PropertyValue value;
    };
    std::vector<Default> defaults_;
    GraphicsDevice* device_;
    ShaderId id_;
    std::string name_;
    CpuFragment cpuFragment_;
    CpuQuadFill cpuQuadFill_ = nullptr;
};

}  // namespace engine::render
