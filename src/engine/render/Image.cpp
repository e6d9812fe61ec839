/*
 * Stores texels in one tightly packed byte buffer, whose size Resize sets and whose elements the
 * other methods reach through Texel. Coordinates are not checked, so callers must stay within the
 * width and height.
 */
#include "engine/render/Image.h"

#include "engine/core/Assert.h"

namespace engine::render {

Image::Image(int width, int height, PixelFormat format) { Resize(width, height, format); }

void Image::Resize(int width, int height, PixelFormat format) {
    VERDANT_ASSERT(width >= 0 && height >= 0, "image size must not be negative");
    width_ = width;
    height_ = height;
    format_ = format;
    // Old pixels are not kept: every byte becomes 0, even when the size is unchanged.
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                       static_cast<std::size_t>(BytesPerPixel(format)),
                   0);
}

glm::vec4 Image::Load(int x, int y) const {
    const std::uint8_t* t = Texel(x, y);
    // Maps 0..255 to 0..1, so 51 reads as 0.2.
    constexpr float k = 1.0f / 255.0f;
    if (format_ == PixelFormat::R8) return {t[0] * k, 0.0f, 0.0f, 1.0f};
    return {t[0] * k, t[1] * k, t[2] * k, t[3] * k};
}

void Image::StoreBytes(int x, int y, const std::uint8_t rgba[4]) {
    std::uint8_t* t = Texel(x, y);
    t[0] = rgba[0];
    // An R8 texel is one byte; writing four would spill into its neighbours.
    if (format_ == PixelFormat::RGBA8) {
        t[1] = rgba[1];
        t[2] = rgba[2];
        t[3] = rgba[3];
    }
}

void Image::Fill(const std::uint8_t rgba[4]) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) StoreBytes(x, y, rgba);
    }
}

}  // namespace engine::render
