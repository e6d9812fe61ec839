#pragma once

#include <string>

#include "engine/scene/Asset.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// A texture for materials and UI sprites: an image file of the asset folder
// (any format stb_image reads; PNG for the game's art), or a texture that
// code made on the device (a render target, say), which then takes its place.
// The render module uploads the file the first time something draws with it.
class TextureAsset : public Asset {
    VERDANT_OBJECT(TextureAsset, Asset)

    TextureAsset() = default;
    TextureAsset(const TextureAsset& other) = default;

    // Relative to the asset folder.
    std::string file;
    render::FilterMode filter = render::FilterMode::Bilinear;
    render::WrapMode wrap = render::WrapMode::Clamp;

    // A device texture to draw instead of the file; none to use the file.
    render::TextureId GetDeviceTexture() const { return deviceTexture; }
    void SetDeviceTexture(render::TextureId texture) { deviceTexture = texture; }

private:
    render::TextureId deviceTexture{};
};

}  // namespace engine
