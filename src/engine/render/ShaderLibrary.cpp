/*
 * Turns pairs of GLSL text files into shared Shader objects and keeps them by name. Both Load
 * overloads meet in the three-argument one, which looks in the map, reads the two stages, has the
 * device compile them, then attaches the defaults declared in the text and the CPU twins. A shader
 * enters the map only after all of that has worked, so a failed Load leaves nothing behind and the
 * next call reads the files again.
 */
#include "engine/render/ShaderLibrary.h"

#include <fstream>
#include <sstream>

#include "engine/log/Log.h"

#include "engine/render/CpuFragments.h"
#include "engine/render/GraphicsDevice.h"

namespace engine::render {
namespace {

// Returns the whole file unchanged, or an error with path and line if a line starts with #version
// after blanks or tabs. A #version behind // passes, since the test looks only at the first text
// on the line.
Result<std::string> ReadStage(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<std::string>::Fail("cannot read shader file " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    // The loader owns the version line so one file serves desktop and ES.
    std::istringstream lines(body);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const auto first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 8, "#version") == 0) {
            return Result<std::string>::Fail(path.string() + ":" + std::to_string(number) +
                                             ": declares #version; the loader adds it, remove the line");
        }
    }
    return Result<std::string>::Ok(std::move(body));
}

// Lines "// @default NAME x [y z w]" declare a property's value when no
// material sets it.
Result<void> ReadDefaults(const std::string& body, const std::filesystem::path& path, Shader& shader) {
    std::istringstream lines(body);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const auto at = line.find("// @default");
        if (at == std::string::npos) continue;
        // The marker "// @default" is 11 characters long, so the words start right after it.
        std::istringstream words(line.substr(at + 11));
        std::string name;
        words >> name;
        // Components left out stay zero: "// @default Tint 1 0.5" gives (1, 0.5, 0, 0).
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        int count = 0;
        while (count < 4 && (words >> v[count])) ++count;
        // Reaching the end of the line proves that nothing is left over. A fifth number or a stray
        // word stops the stream earlier and fails the load. The files are read as binary, so a
        // carriage return may end the line; std::ws skips it.
        if (name.empty() || count == 0 || !(words >> std::ws).eof()) {
            return Result<void>::Fail(path.string() + ":" + std::to_string(number) +
                                      ": expected '// @default NAME x [y z w]' with 1 to 4 numbers");
        }
        shader.SetDefault(PropertyId::Of(name), {v[0], v[1], v[2], v[3]});
    }
    return Result<void>::Ok();
}

}  // namespace

ShaderLibrary::ShaderLibrary(GraphicsDevice& device, std::filesystem::path directory)
    : device_(&device), directory_(std::move(directory)) {}

std::filesystem::path ShaderLibrary::DefaultDirectory() {
#ifdef VERDANT_DEFAULT_ASSET_DIR
    return std::filesystem::path(VERDANT_DEFAULT_ASSET_DIR) / "shaders";
#else
    return std::filesystem::path("assets") / "shaders";
#endif
}

Result<std::shared_ptr<Shader>> ShaderLibrary::Load(std::string_view name) {
    const std::string n(name);
    // A mesh shader may bring only its fragment stage: it then runs on the
    // shared mesh vertex stage.
    std::error_code error;
    // With an error code, exists answers false instead of throwing. When neither stage file is
    // there, the plain pair is tried and the error names the .vert file.
    if (!std::filesystem::exists(directory_ / (n + ".vert"), error) &&
        std::filesystem::exists(directory_ / (n + ".frag"), error) &&
        std::filesystem::exists(directory_ / "Mesh.vert", error)) {
        return Load(name, "Mesh.vert", n + ".frag");
    }
    return Load(name, n + ".vert", n + ".frag");
}

Result<std::shared_ptr<Shader>> ShaderLibrary::Load(std::string_view name, std::string_view vertexFile,
                                                    std::string_view fragmentFile) {
    using R = Result<std::shared_ptr<Shader>>;
    // The name alone is the key: for a name already held, the stage file names are not looked at.
    if (auto it = shaders_.find(name); it != shaders_.end()) return R::Ok(it->second);
    const std::filesystem::path vertexPath = directory_ / vertexFile;
    const std::filesystem::path fragmentPath = directory_ / fragmentFile;
    Result<std::string> vertex = ReadStage(vertexPath);
    if (!vertex) return R::Fail(vertex.Error());
    Result<std::string> fragment = ReadStage(fragmentPath);
    if (!fragment) return R::Fail(fragment.Error());

    ShaderSource source{std::string(name), vertexPath.string(), fragmentPath.string(), std::move(vertex.Value()),
                        std::move(fragment.Value())};
    Result<ShaderId> id = device_->CreateShader(source);
    if (!id) {
        engine::Log::Error(id.Error());
        return R::Fail(id.Error());
    }
    auto shader = std::make_shared<Shader>(*device_, id.Value(), std::string(name));
    // The texts were moved into source above, so the defaults are read from there and not from
    // vertex and fragment. Either stage may declare them.
    for (const auto& [body, path] :
         {std::pair{&source.vertex, &vertexPath}, std::pair{&source.fragment, &fragmentPath}}) {
        if (const Result<void> read = ReadDefaults(*body, *path, *shader); !read) return R::Fail(read.Message());
    }
    // A null twin leaves the shader without a CPU fragment; a null quad fill is stored as it is
    // and means that the fragment twin runs.
    if (const Shader::CpuFragment* twin = BuiltinCpuFragment(name)) shader->SetCpuFragment(*twin);
    shader->SetCpuQuadFill(BuiltinCpuQuadFill(name));
    shaders_.emplace(std::string(name), shader);
    return R::Ok(std::move(shader));
}

std::shared_ptr<Shader> ShaderLibrary::Find(std::string_view name) const {
    auto it = shaders_.find(name);
    return it != shaders_.end() ? it->second : nullptr;
}

}  // namespace engine::render
