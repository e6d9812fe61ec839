// The shipped ground template: a copy marks its own mask under the vehicle,
// and the ground material reads that mask, headless.
#include <memory>

#include <gtest/gtest.h>

#include "support/DrawingFixture.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/AssetFolder.h"
#include "engine/data/DataLoader.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace verdant::test {
namespace {

// Runs on the null device, so the mask is computed on the CPU and can be read back pixel by pixel.
// The first frame starts the copies and makes the mask, the second one stamps it.
TEST(GroundTemplate, ACopyDrawsIntoItsOwnMaskThroughTheActor) {
    engine::Engine engine;
    engine::RenderModuleSettings settings;
    settings.fontOptional = true;
    auto made =
        engine::RenderModule::Create(std::make_unique<engine::render::NullDevice>(glm::ivec2(64, 64)), settings);
    ASSERT_TRUE(made) << made.Error();
    std::unique_ptr<engine::RenderModule> module = std::move(made.Value());
    engine.AddModule(module.get());
    auto physics = std::make_unique<engine::PhysicsModule>(engine);
    engine::AssetDatabase assets;
    engine::DataLoader loader{assets};
    engine::AssetFolder folder(VERDANT_TEST_ASSET_DIR);
    const auto content = folder.LoadContent(loader, engine);
    ASSERT_TRUE(content) << content.Message();
    engine::GameObject* groundTemplate = loader.FindTemplate("ground");
    engine::GameObject* controllerTemplate = loader.FindTemplate("grassController");
    ASSERT_NE(groundTemplate, nullptr);
    ASSERT_NE(controllerTemplate, nullptr);

    // The controller is instantiated before the ground because the ground's IndentDraw registers
    // with a controller that already exists when it is created.
    engine::Instantiate(*controllerTemplate);
    engine::GameObject* ground = engine::Instantiate(*groundTemplate);
    engine::GameObject* player = engine::CreateGameObject("Vehicle");
    player->SetTag("Player");
    player->GetTransform()->SetPosition({8.0f, 0.0f, -8.0f});
    engine::GameObject* roller = engine::CreateGameObject("Roller", player->GetTransform());
    // The local offset hangs on the vehicle at (8, 0, -8), so the roller stands at world (8, 1,
    // -6.5), one unit up, and its ray goes down from there.
    roller->GetTransform()->SetLocalPosition({0.0f, 1.0f, 1.5f});
    auto* actor = roller->AddComponent<IndentActor>();
    actor->mask = 1u << 8;  // the ground's layer
    engine.Frame(engine.GetTime().fixedDeltaTime);

    auto* surface = ground->GetComponent<IndentDraw>();
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(surface->HasMask());
    auto* controller = engine::FindObjectOfType<GrassController>(false);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetIndentDraw(), surface) << "the copy registered itself";
    EXPECT_EQ(controller->GetIndentActor(), actor);

    // The ground's own material instance reads this mask.
    auto* renderer = ground->GetComponent<engine::MeshRenderer>();
    const engine::render::Material* material = renderer->DrawMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShader()->Name(), "Ground");
    // Comparing texture ids proves that the material reads this surface's mask itself, not another
    // texture with equal contents.
    EXPECT_EQ(material->GetTexture(engine::render::PropertyId::Of("_Indentmap")), surface->targetTexture);
    EXPECT_FALSE(material->CastsShadows());

    // Drawing starts switched off, so the first frame left no stamp; the next one casts the ray.
    controller->SetCanDrawStatus(true);
    engine.Frame(engine.GetTime().fixedDeltaTime);
    engine::render::Image mask;
    ASSERT_TRUE(module->Device().ReadPixels(surface->targetTexture, mask));
    // 40 units over 1024 pixels: the roller at (8, -6.5) is pixel (716.8, 345.6).
    EXPECT_EQ(mask.Texel(716, 345)[0], 255);
    EXPECT_EQ(mask.Texel(512, 512)[0], 0);
    // A disc of width w covers about 0.785 * w * w pixels, so more than 1500 marked ones need a
    // brush at least 44 pixels wide.
    EXPECT_GT(CountMarked(mask), 1500) << "a brush of " << surface->stWidth << " pixels";

    // Physics was built on the engine and goes before it shuts down. The engine got only a raw
    // pointer to the render module, so that is taken out before the unique_ptr frees it.
    physics.reset();
    engine.RemoveModule(module.get());
    engine.Shutdown();
}

}  // namespace
}  // namespace verdant::test
