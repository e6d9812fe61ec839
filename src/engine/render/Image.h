#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/RenderTypes.h"

namespace engine::render {

// Pixels on the CPU, 8 bits per channel, rows from the bottom (row 0 is v = 0)
// as textures and render targets store them.
class Image {
public:
    Image() = default;
    Image(int width, int height, PixelFormat format);

    // Keeps the allocation when the size shrinks or stays.
    void Resize(int width, int height, PixelFormat format);

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    [[nodiscard]] PixelFormat Format() const { return format_; }
    [[nodiscard]] int Channels() const { return BytesPerPixel(format_); }
    [[nodiscard]] bool Empty() const { return width_ == 0 || height_ == 0; }

    [[nodiscard]] std::span<std::uint8_t> Pixels() { return pixels_; }
    [[nodiscard]] std::span<const std::uint8_t> Pixels() const { return pixels_; }
    [[nodiscard]] std::uint8_t* Texel(int x, int y) { return pixels_.data() + Offset(x, y); }
    [[nodiscard]] const std::uint8_t* Texel(int x, int y) const { return pixels_.data() + Offset(x, y); }

    // Reads a texel as GL samples it: an R8 texel reads (r, 0, 0, 1).
    [[nodiscard]] glm::vec4 Load(int x, int y) const;
    // Writes the channels the format has, from 8-bit values.
    void StoreBytes(int x, int y, const std::uint8_t rgba[4]);

    void Fill(const std::uint8_t rgba[4]);

private:
    [[nodiscard]] std::size_t Offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) *
               static_cast<std::size_t>(Channels());
    }

    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine::render
