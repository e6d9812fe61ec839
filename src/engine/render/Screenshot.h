#pragma once

#include <filesystem>

#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"

namespace engine::render {

class GraphicsDevice;

// PNG files of what was drawn.
class Screenshot {
public:
    // Writes the image as a PNG (image files run top row first; the image's
    // bottom-up rows are flipped). Returns the path written.
    [[nodiscard]] static Result<std::filesystem::path> WritePng(const std::filesystem::path& path, const Image& image);
    // Reads the target back (none: the window's surface, before SwapBuffers) and writes it.
    [[nodiscard]] static Result<std::filesystem::path> Capture(GraphicsDevice& device, TextureId target,
                                                               const std::filesystem::path& path);
};

}  // namespace engine::render
