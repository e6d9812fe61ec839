#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/RenderTypes.h"
#include "engine/render/Shader.h"

namespace engine::render {

class GraphicsDevice;

// Loads shaders from a folder (assets/shaders by default) and keeps each one
// by name. Files hold the common subset of GLSL 330 and GLSL ES 300 without a
// #version line; the version line (and default precision on ES) is added for
// the device's dialect. Errors name the file and carry the compiler's log.
class ShaderLibrary {
public:
    ShaderLibrary(GraphicsDevice& device, std::filesystem::path directory = DefaultDirectory());

    // The folder the game ships its shaders in.
    [[nodiscard]] static std::filesystem::path DefaultDirectory();

    // <name>.vert and <name>.frag; Mesh.vert when there is no <name>.vert.
    [[nodiscard]] Result<std::shared_ptr<Shader>> Load(std::string_view name);
    // Stages from named files, for stages shared between shaders (e.g. Quad.vert).
    [[nodiscard]] Result<std::shared_ptr<Shader>> Load(std::string_view name, std::string_view vertexFile,
                                                       std::string_view fragmentFile);
    // A shader already loaded, or null.
    [[nodiscard]] std::shared_ptr<Shader> Find(std::string_view name) const;

    [[nodiscard]] const std::filesystem::path& Directory() const { return directory_; }

private:
    GraphicsDevice* device_;
    std::filesystem::path directory_;
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders_;
};

}  // namespace engine::render
