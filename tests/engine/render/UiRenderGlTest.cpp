// The UI toolkit's draw list drawn by the render module on offscreen GL.
#include <cmath>

#include <gtest/gtest.h>

#include "support/SceneGlFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/render/TextureAsset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using verdant::test::SceneGl;

namespace engine::test {
namespace {

// Creates a UI element from its layout numbers. Anchors are fractions of the parent, the size is
// added to the span between them, and the position moves the pivot from the anchor. Equal anchors
// thus give a fixed size, while anchors 0 to 1 with a size of 0 stretch across the parent.
GameObject* Element(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                    Vector2 size, Vector2 at) {
    GameObject* go = CreateGameObject(name, parent);
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    return go;
}

Image* Paint(GameObject* go, Color color) {
    auto* image = go->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

struct WindowSize {
    int width;
    int height;
};

// The same layout runs in a portrait and a landscape window, so the expected places are computed
// from the window size and not written as fixed pixels.
class UiAnchoredGl : public ::testing::TestWithParam<WindowSize> {};

TEST_P(UiAnchoredGl, AnImageSitsAtItsAnchoredPlace) {
    const WindowSize size = GetParam();
    SceneGl scene(size.width, size.height);
    ASSERT_TRUE(scene.Ok());
    GameObject* canvas = CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();  // 1080 x 1920, matching the width
    // 270 x 300 canvas units, its top-right corner 54 / 96 units in from the screen's.
    Paint(Element("Badge", canvas->GetTransform(), {1, 1}, {1, 1}, {1, 1}, {270, 300}, {-54, -96}), {1, 0, 0, 1});
    // A bar across the bottom, 100 units tall.
    Paint(Element("Bar", canvas->GetTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, 0}), {0, 1, 0, 1});
    scene.Frame();

    // A match of 0 scales by width alone: 540 / 1080 = 0.5, and 960 / 1080 is about 0.89.
    const float s = Canvas::ComputeScaleFactor({size.width, size.height}, {1080, 1920}, 0.0f);
    // At 540 x 960 the badge's right edge is 540 - 27 = 513 and its top is 960 - 48 = 912. Its
    // left edge is then 513 - 135 = 378 and its bottom 912 - 150 = 762.
    const float right = static_cast<float>(size.width) - 54.0f * s, top = static_cast<float>(size.height) - 96.0f * s;
    const float left = right - 270.0f * s, bottom = top - 300.0f * s;
    // Edges can fall between pixels when the scale isn't a round number, so the samples are taken
    // 2 pixels to either side of the rounded edge.
    const auto px = [](float v) { return static_cast<int>(std::floor(v)); };
    const glm::ivec3 red(255, 0, 0), green(0, 255, 0), black(0, 0, 0);
    EXPECT_EQ(scene.Rgb(px(left) + 2, px(bottom) + 2), red);
    EXPECT_EQ(scene.Rgb(px(right) - 2, px(top) - 2), red);
    EXPECT_EQ(scene.Rgb(px((left + right) / 2), px((top + bottom) / 2)), red);
    EXPECT_EQ(scene.Rgb(px(left) - 2, px(bottom) + 2), black);
    EXPECT_EQ(scene.Rgb(px(right) + 2, px(top) - 2), black);
    EXPECT_EQ(scene.Rgb(px(right) - 2, px(top) + 2), black);
    EXPECT_EQ(scene.Rgb(px(left) + 2, px(bottom) - 2), black);

    EXPECT_EQ(scene.Rgb(1, 1), green);
    // The bar is 100 units tall: 50 pixels at scale 0.5, about 89 in the wide window.
    EXPECT_EQ(scene.Rgb(size.width - 2, px(100.0f * s) - 2), green);
    EXPECT_EQ(scene.Rgb(size.width / 2, px(100.0f * s) + 2), black);
    EXPECT_EQ(scene.module->LastFrameStats().uiDrawCalls, 1);
}

INSTANTIATE_TEST_SUITE_P(TwoWindowSizes, UiAnchoredGl, ::testing::Values(WindowSize{540, 960}, WindowSize{960, 540}),
                         [](const auto& p) {
                             // Names each case by its size, such as 540x960.
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

TEST(UiRenderGl, ShapesAndTextAreOneDrawAndASpriteTextureBreaksTheBatch) {
    SceneGl scene(540, 960);
    ASSERT_TRUE(scene.Ok());
    GameObject* canvas = CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    Transform* root = canvas->GetTransform();
    Image* panel =
        Paint(Element("Panel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 400}, {0, 0}), {0, 0, 1, 1});
    panel->SetShape(UiShape::RoundedRectangle);
    // The canvas is at half scale here, so 120 units are a radius of 60 pixels.
    panel->SetCornerRadius(120);
    Image* dot =
        Paint(Element("Dot", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 600}), {1, 1, 0, 1});
    dot->SetShape(UiShape::Circle);
    GameObject* label = Element("Label", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 200}, {0, 0});
    auto* text = label->AddComponent<Text>();
    // Upright strokes, so the row through the middle crosses every letter.
    text->SetText("IIIII");
    text->SetFontSize(160);
    text->SetColor({1, 1, 1, 1});
    scene.Frame();
    EXPECT_EQ(scene.module->LastFrameStats().uiDrawCalls, 1) << "one atlas for shapes and glyphs";

    // Panel 400 x 200 px centred at (270, 480); its corners are cut round.
    EXPECT_EQ(scene.Rgb(270, 400), glm::ivec3(0, 0, 255));
    // The panel's lower left corner is at (70, 380) and its arc is centred at (130, 440). This
    // pixel is about 81 from that centre, outside the radius of 60. At height 480 the left edge is
    // already straight.
    EXPECT_EQ(scene.Rgb(72, 382), glm::ivec3(0, 0, 0)) << "rounded corner";
    EXPECT_EQ(scene.Rgb(72, 480), glm::ivec3(0, 0, 255)) << "straight edge";
    EXPECT_EQ(scene.Rgb(270, 780), glm::ivec3(255, 255, 0)) << "circle centre";
    // The dot is centred at (270, 780) with a radius of 50 pixels; 48 off in both directions is
    // about 68 away.
    EXPECT_EQ(scene.Rgb(222, 732), glm::ivec3(0, 0, 0)) << "outside the circle, inside its square";
    // The label's strokes are white, centred: some white on its middle row,
    // none far left of the centred text.
    int white = 0;
    for (int x = 150; x < 390; ++x) white += scene.Rgb(x, 480) == glm::ivec3(255, 255, 255) ? 1 : 0;
    EXPECT_GT(white, 10);
    for (int x = 75; x < 150; ++x) EXPECT_EQ(scene.Rgb(x, 480), glm::ivec3(0, 0, 255)) << x;

    const std::vector<std::uint8_t> greenTexels(4 * 4 * 4, 0);
    std::vector<std::uint8_t> texels = greenTexels;
    // Sets green and alpha in every 4 byte texel; red and blue stay 0.
    for (size_t i = 0; i < texels.size(); i += 4) texels[i + 1] = texels[i + 3] = 255;
    TextureAsset picture;
    // The texture is made directly on the device, so the sprite needs no image file.
    picture.SetDeviceTexture(scene.module->Device().CreateTexture({4, 4, render::PixelFormat::RGBA8}, texels));
    Sprite sprite;
    sprite.texture = &picture;
    Image* icon =
        Paint(Element("Icon", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, -600}), {1, 1, 1, 1});
    icon->SetSprite(&sprite);
    // Siblings draw in order, so the label now comes after the icon. The sprite's texture then
    // sits between two runs of atlas quads, giving three draws. With the label left before the
    // icon, the atlas quads would stay together and there would be two.
    label->GetTransform()->SetAsLastSibling();
    scene.Frame();
    EXPECT_EQ(scene.module->LastFrameStats().uiDrawCalls, 3) << "atlas, sprite texture, atlas again";
    // 600 units down is 300 pixels: 480 - 300 = 180. The icon's white tint leaves the texture's
    // green as it is.
    EXPECT_EQ(scene.Rgb(270, 180), glm::ivec3(0, 255, 0));
    // The test created this texture itself, so it also destroys it, while the scene's device still
    // exists.
    scene.module->Device().DestroyTexture(picture.GetDeviceTexture());
}

// At half scale the mask is 200 pixels wide around (270, 480), so it spans x from 170 to 370. The
// strip alone would reach from 70 to 470. The samples at 172, 168 and 372 lie 2 pixels either side
// of the mask's edges.
TEST(UiRenderGl, AMaskClipsWhatIsBelowIt) {
    SceneGl scene(540, 960);
    ASSERT_TRUE(scene.Ok());
    GameObject* canvas = CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* window =
        Element("Window", canvas->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {0, 0});
    window->AddComponent<RectMask>();
    // 800 units wide, twice the mask: only the middle 200 px show.
    Paint(Element("Strip", window->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 100}, {0, 0}),
          {1, 0, 1, 1});
    GameObject* turned =
        Element("Turned", window->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 150});
    Paint(turned, {0, 1, 1, 1});
    // Turned by 45 degrees, the 50 pixel square reaches about 35 pixels from its centre along each
    // axis.
    turned->GetTransform()->SetLocalEulerAngles({0, 0, 45});
    scene.Frame();
    EXPECT_EQ(scene.Rgb(270, 480), glm::ivec3(255, 0, 255));
    EXPECT_EQ(scene.Rgb(172, 480), glm::ivec3(255, 0, 255));
    EXPECT_EQ(scene.Rgb(168, 480), glm::ivec3(0, 0, 0)) << "cut at the mask's left edge";
    EXPECT_EQ(scene.Rgb(372, 480), glm::ivec3(0, 0, 0)) << "and its right edge";
    // The turned square (a diamond) is drawn whole, corners inside its box.
    EXPECT_EQ(scene.Rgb(270, 555), glm::ivec3(0, 255, 255));
    // 30 across plus 30 up is 60, well past the 35 or so at which the diamond's sides run, though
    // each offset alone is within its bounding box.
    EXPECT_EQ(scene.Rgb(270 + 30, 555 + 30), glm::ivec3(0, 0, 0)) << "a corner of its box lies off the diamond";
}

}  // namespace
}  // namespace engine::test
