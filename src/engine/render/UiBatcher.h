#pragma once

#include <span>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

// What the UI's opaque texture and material objects stand for on the device.
class UiResources {
public:
    virtual ~UiResources() = default;
    // None when the object is not a texture the device can draw.
    virtual render::TextureId UiTexture(const Object& texture) = 0;
    // Null when the object is not a material (the default UI material draws).
    virtual const render::Material* UiMaterial(const Object& material) = 0;
};

// Turns the UI draw list into quads for the renderer's UI pass. Shapes and
// text come from the font's atlas (plain and rounded rectangles, circles and
// ellipses, glyphs), so a UI without sprites and material overrides is one
// draw call; each change of texture or material in draw order starts a new
// one. Rotated items are turned about their rect's centre. Clip rects cut
// axis-aligned quads (texture coordinates cut with them); a rotated item is
// dropped when its bounds are wholly outside its clip and drawn whole
// otherwise. A sprite is drawn as a rectangle whatever its shape.
// Without a font, text and untextured shapes are skipped.
class UiBatcher {
public:
    UiBatcher();

    // Submits every item, in order, to the renderer (after its BeginFrame).
    void Submit(std::span<const UiDrawItem> items, const render::Font* font, UiResources& resources,
                render::Renderer& renderer);

    // Quads submitted by the last Submit.
    int QuadCount() const { return quads; }

private:
    void Flush(render::Renderer& renderer);
    void AppendText(const UiDrawItem& item, const render::Font& font);
    void Finish(const UiDrawItem& item, size_t first);

    std::vector<render::QuadVertex> run;
    render::TextureId runTexture{};
    const render::Material* runMaterial = nullptr;
    int quads = 0;
};

}  // namespace engine
