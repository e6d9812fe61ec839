/*
 * Saves a device target or an in-memory image as a PNG. Capture reads the target into an Image and
 * passes it to WritePng, which reverses the rows and encodes them; a failure at either step comes
 * back as a failed Result naming the path.
 */
#include "engine/render/Screenshot.h"

#include <cstring>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/render/GraphicsDevice.h"

namespace engine::render {

Result<std::filesystem::path> Screenshot::WritePng(const std::filesystem::path& path, const Image& image) {
    using R = Result<std::filesystem::path>;
    if (image.Empty()) return R::Fail("no pixels to write to " + path.string());
    const int w = image.Width(), h = image.Height(), n = image.Channels();
    const std::size_t stride = static_cast<std::size_t>(w) * static_cast<std::size_t>(n);
    std::vector<std::uint8_t> flipped(image.Pixels().size());
    for (int y = 0; y < h; ++y) {
        // With h = 3, row 0 lands in row 2, row 1 stays and row 2 lands in row 0. The image is
        // const, so the flip needs a buffer of its own.
        std::memcpy(flipped.data() + static_cast<std::size_t>(h - 1 - y) * stride,
                    image.Pixels().data() + static_cast<std::size_t>(y) * stride, stride);
    }
    if (stbi_write_png(path.c_str(), w, h, n, flipped.data(), static_cast<int>(stride)) == 0) {
        return R::Fail("cannot write PNG " + path.string());
    }
    return R::Ok(path);
}

Result<std::filesystem::path> Screenshot::Capture(GraphicsDevice& device, TextureId target,
                                                  const std::filesystem::path& path) {
    Image image;
    if (!device.ReadPixels(target, image)) {
        return Result<std::filesystem::path>::Fail("nothing to read back for " + path.string() +
                                                   (device.IsNull() ? " (the null device has no window surface)" : ""));
    }
    return WritePng(path, image);
}

}  // namespace engine::render
