// The render module on the null device (what --headless runs).
#include <gtest/gtest.h>

#include "support/SceneRenderFixture.h"
#include "support/ScratchDir.h"
#include "engine/render/Screenshot.h"
#include "engine/log/LogCapture.h"
#include "engine/render/TextureAsset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using verdant::test::SceneRenderFixture;
using verdant::test::ScratchDir;

namespace engine::test {
namespace {

// Adds a UI system to the scene fixture, registered with the engine and attached to the render
// module, so that one Frame() call lays out the UI and draws it.
class RenderModuleTest : public SceneRenderFixture {
protected:
    RenderModuleTest() {
        engine.AddModule(&ui);
        // The module can be null if the base fixture failed to create it, so each use here is
        // guarded.
        if (module) module->SetUi(&ui);
    }
    // The UI is a member of this class and dies right after this body, while the engine and module
    // belong to the base and live on. Both must let go of it here or they would keep a dangling
    // pointer.
    ~RenderModuleTest() override {
        if (module) module->SetUi(nullptr);
        engine.RemoveModule(&ui);
    }
    UiSystem ui;
};

TEST_F(RenderModuleTest, HeadlessUiDrawsIntoARenderTargetThatCanBeRead) {
    ASSERT_NE(module->GetFont(), nullptr) << "the install step installs DejaVu Sans";
    const render::TextureId target = module->Device().CreateRenderTarget({108, 192, render::PixelFormat::RGBA8});
    module->SetOutputTarget(target);
    EXPECT_EQ(module->OutputSize(), glm::ivec2(108, 192));
    // The UI is told its screen size separately from the output target. The two must match for
    // canvas units to land on the expected pixels.
    ui.SetScreenSize(108, 192);
    GameObject* canvas = CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* box = CreateGameObject("Box", canvas->GetTransform());
    auto* rect = box->AddComponent<RectTransform>();
    // With anchors and pivot both at the bottom-left, the anchored position is the box's own
    // bottom-left corner. At a tenth of the size, (100, 300) becomes pixel (10, 30).
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0, 0});
    rect->SetSizeDelta({200, 100});  // 20 x 10 px at a tenth of the reference size
    rect->SetAnchoredPosition({100, 300});
    box->AddComponent<Image>()->SetColor({1, 0, 0, 1});
    Frame();
    EXPECT_EQ(module->LastFrameStats().uiDrawCalls, 1);
    render::Image pixels;
    ASSERT_TRUE(module->Device().ReadPixels(target, pixels));
    auto rgb = [&](int x, int y) {
        const std::uint8_t* p = pixels.Texel(x, y);
        return glm::ivec3(p[0], p[1], p[2]);
    };
    // The box covers x from 10 to 29 and y from 30 to 39. The next checks probe its corners and
    // then the first pixel past the left, right and top edges.
    EXPECT_EQ(rgb(15, 35), glm::ivec3(255, 0, 0));
    EXPECT_EQ(rgb(10, 30), glm::ivec3(255, 0, 0)) << "its bottom-left pixel";
    EXPECT_EQ(rgb(29, 39), glm::ivec3(255, 0, 0)) << "its top-right pixel";
    EXPECT_EQ(rgb(9, 30), glm::ivec3(0, 0, 0));
    EXPECT_EQ(rgb(30, 39), glm::ivec3(0, 0, 0));
    EXPECT_EQ(rgb(29, 40), glm::ivec3(0, 0, 0));
    // The module stops using the target before it is destroyed, so that it never holds the id of a
    // dead texture.
    module->SetOutputTarget({});
    module->Device().DestroyTexture(target);
}

TEST_F(RenderModuleTest, AUiMaterialOverrideDrawsAsAQuadMaterialInABatchOfItsOwn) {
    MaterialAsset glow;
    glow.color = {1, 1, 0, 1};
    GameObject* canvas = CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    ui.SetScreenSize(540, 960);
    for (int i = 0; i < 3; ++i) {
        GameObject* box = CreateGameObject("Box", canvas->GetTransform());
        box->AddComponent<RectTransform>()->SetAnchoredPosition({0.0f, static_cast<float>(i) * 200.0f});
        auto* image = box->AddComponent<Image>();
        // Only the middle image differs. UI has to keep its drawing order, so the two plain images
        // cannot be merged across it and three draws result.
        if (i == 1) image->SetMaterial(&glow);
    }
    Frame();
    EXPECT_EQ(module->LastFrameStats().uiDrawCalls, 3) << "plain, override, plain";
    // The asset supplies the colour, while the shader and state are those of UI quads: no depth
    // test, and alpha blending.
    const auto material = module->UiMaterialFor(glow);
    EXPECT_EQ(material->GetShader(), module->GetRenderer().QuadShader()) << "not the asset's mesh shader";
    EXPECT_FALSE(material->DepthTest());
    EXPECT_EQ(material->Blend(), render::BlendMode::Alpha);
    EXPECT_EQ(material->GetVector(render::PropertyId::Of("_Color")), glm::vec4(1, 1, 0, 1));
    // One asset gives two separate materials, one for UI and one for meshes. If they were shared,
    // the UI's state would switch off depth testing for meshes too.
    EXPECT_NE(material, module->MaterialFor(&glow)) << "meshes keep the asset's own state";
    EXPECT_TRUE(module->MaterialFor(&glow)->DepthTest());
}

TEST_F(RenderModuleTest, TheUiMeasuresTextWithTheRealFont) {
    ASSERT_NE(module->FontMetrics(), nullptr);
    // Compares addresses: the UI must use the module's own metrics object, so that layout and
    // drawing measure text alike.
    EXPECT_EQ(&ui.FontMetrics(), module->FontMetrics());
    const IFontMetrics& metrics = *module->FontMetrics();
    // A size of 100 makes the results read as hundredths of an em.
    const FontLineMetrics m = metrics.LineMetrics(FontStyle::Normal, 100.0f);
    // DejaVu Sans: ascender 0.928 em, descender 0.236 em.
    EXPECT_NEAR(m.ascent, 92.8f, 0.5f);
    EXPECT_NEAR(m.descent, 23.6f, 0.5f);
    const float regular = metrics.MeasureWidth("Verdant", FontStyle::Normal, 100.0f);
    // The UI sizes text by its em, so SizeForEm converts to the font's own size first. Both routes
    // must give the same width.
    EXPECT_NEAR(regular, module->GetFont()->Measure("Verdant", module->GetFont()->SizeForEm(100.0f)).x, 1e-3f);
    EXPECT_GT(metrics.MeasureWidth("Verdant!", FontStyle::Normal, 100.0f), regular);
    // Bold widens the whole string by one offset, not by one for each letter.
    EXPECT_NEAR(metrics.MeasureWidth("Verdant", FontStyle::Bold, 100.0f), regular + UiFontMetrics::BoldOffset(100.0f),
                1e-3f);
    EXPECT_EQ(metrics.MeasureWidth("", FontStyle::Normal, 100.0f), 0.0f);
    // The fixture's destructor detaches the UI again after this, so SetUi(nullptr) runs twice in
    // this test.
    module->SetUi(nullptr);
    EXPECT_NE(&ui.FontMetrics(), module->FontMetrics()) << "a detached UI goes back to its fallback";
}

TEST_F(RenderModuleTest, TextureFilesLoadOnceAndAMissingOneIsReportedOnce) {
    TextureAsset missing;
    // The error message names the texture by this id, not by its file.
    missing.SetAssetId("ghost");
    missing.file = "textures/none.png";
    LogCapture log;
    EXPECT_FALSE(module->TextureFor(missing).IsValid());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "texture \"ghost\": cannot read image"));
    log.Clear();
    // The failure is remembered: the second lookup still gives an invalid id but logs nothing, so
    // a missing file does not fill the log on every frame.
    EXPECT_FALSE(module->TextureFor(missing).IsValid());
    EXPECT_TRUE(log.Lines().empty());

    TextureAsset made;
    // The test created this texture, so the test also destroys it once the asset has been checked.
    const render::TextureId own = module->Device().CreateTexture({2, 2, render::PixelFormat::RGBA8}, {});
    made.SetDeviceTexture(own);
    EXPECT_EQ(module->TextureFor(made), own) << "a texture made by code is used as it is";
    module->Device().DestroyTexture(own);
}

// Uses no fixture because the module needs an asset folder of its own, set before it is created.
TEST(RenderModuleTextures, AnImageFileOfTheAssetFolderBecomesATextureBottomRowFirst) {
    verdant::test::ScratchDir dir;
    // The sides differ, so a swapped width and height would show in the checks below.
    render::Image file(2, 3, render::PixelFormat::RGBA8);
    const std::uint8_t bottom[4] = {255, 0, 0, 255}, rest[4] = {0, 0, 255, 255};
    file.Fill(rest);
    // Marks just texel (0, 0) red and leaves the other five blue. Row 0 is the bottom row of an
    // Image, while a PNG stores its top row first.
    file.StoreBytes(0, 0, bottom);
    std::filesystem::create_directories(dir.Path() / "textures");
    ASSERT_TRUE(render::Screenshot::WritePng(dir.Path() / "textures" / "tile.png", file));

    Engine engine;
    RenderModuleSettings settings;
    settings.assetDirectory = dir.Path();
    // The module takes ownership of the device, so from here on the test reaches it through
    // module.Device().
    auto made = RenderModule::Create(std::make_unique<render::NullDevice>(), settings);
    ASSERT_TRUE(made) << made.Error();
    RenderModule& module = *made.Value();
    TextureAsset tile;
    tile.file = "textures/tile.png";
    tile.filter = render::FilterMode::Point;
    const render::TextureId id = module.TextureFor(tile);
    ASSERT_TRUE(id.IsValid());
    EXPECT_EQ(module.TextureFor(tile), id) << "uploaded once";
    auto desc = module.Device().Describe(id);
    ASSERT_TRUE(desc);
    EXPECT_EQ(desc->width, 2);
    EXPECT_EQ(desc->height, 3);
    EXPECT_EQ(desc->filter, render::FilterMode::Point);
    // The null device keeps the uploaded pixels in memory, where they can be checked without a
    // GPU. The cast holds because this test passed in a NullDevice itself.
    const render::Image* texels = static_cast<render::NullDevice&>(module.Device()).Pixels(id);
    ASSERT_NE(texels, nullptr);
    EXPECT_EQ(texels->Texel(0, 0)[0], 255) << "the file's bottom row is the texture's row 0";
    // Row 2 is the top row and must be blue, so its blue channel is the one checked.
    EXPECT_EQ(texels->Texel(0, 2)[2], 255);
}

}  // namespace
}  // namespace engine::test
