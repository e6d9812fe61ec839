// Rendering components and assets as the data files give them.
#include <gtest/gtest.h>

#include "support/SceneRenderFixture.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataLoader.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystemComponent.h"

using verdant::test::SceneRenderFixture;

namespace engine::test {
namespace {

class SceneDataTest : public SceneRenderFixture {
protected:
    // Runs the load in the order the data needs: the asset file is read, the assets are built, and
    // then the scene that names them. The first step to fail ends the load and hands back its
    // DataError, so a test sees one result whichever step failed.
    Result<void, DataError> Load(const char* assetsText, const char* sceneText) {
        if (auto r = loader.AddAssetFile("config/render.json", assetsText); !r) return r;
        if (auto r = loader.BuildContent(engine); !r) return r;
        std::string text = sceneText;
        // Starts as Ok and is overwritten by the scene builder. It carries the loader's DataError
        // out of the engine's callback, whose own return type is the engine's general Result.
        auto result = Result<void, DataError>::Ok();
        // The builder holds result by reference, so it may run only while this call is active,
        // which is why the scene is loaded at once below. The text is captured by value. The path
        // is only a label here: the text comes from the caller, and the path turns up in error
        // messages.
        engine.SetSceneList({{"scene", [this, text, &result](Scene& scene) -> engine::Result<void> {
                                  result = loader.BuildScene("scenes/scene.json", text, scene);
                                  return result;
                              }}});
        (void)engine.LoadSceneNow(0);
        return result;
    }

    // Declared before the loader because the loader is constructed from it.
    AssetDatabase assets;
    DataLoader loader{assets};
};

// One asset file and one scene cover every kind of value: enum names, numbers, flags, hex colours,
// vectors and references by id. The checks then read them back from the live components.
TEST_F(SceneDataTest, CameraLightPrimitivesAndMaterialsLoad) {
    const auto loaded = Load(R"({"assets": [
        {"id": "checker", "class": "TextureAsset", "file": "textures/checker.png", "filter": "Point", "wrap": "Repeat"},
        {"id": "grass", "class": "MaterialAsset", "shader": "Unlit", "color": "#33AA33", "blend": "Alpha",
         "cull": "None", "depthWrite": false,
         "floats": [{"name": "_Glossiness", "value": 0.25}],
         "vectors": [{"name": "_Tint", "value": [1, 0.5, 0.25, 1]}, {"name": "_Rim", "value": "#FF0000"}],
         "textures": [{"name": "_Detail", "texture": "checker"}]}
      ]})",
                             R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "position": [0, 5, -10], "rotation": [20, 0, 0],
         "components": [{"class": "Camera", "projection": "Orthographic", "orthographicSize": 7, "fieldOfView": 50,
                         "nearClipPlane": 0.5, "farClipPlane": 200, "clearFlags": "DepthOnly",
                         "backgroundColor": "#102030", "depth": 2, "cullingMask": 5, "viewport": [0, 0, 1, 0.5]}]},
        {"name": "Sun", "rotation": [90, 0, 0], "components": [{"class": "Light", "type": "Directional",
                                                                "intensity": 0.5, "color": "#FFEEDD"}]},
        {"name": "Ground", "components": [{"class": "MeshRenderer", "mesh": "plane", "size": [20, 1, 30],
                                           "segments": 4, "material": "grass"}]},
        {"name": "Pillar", "components": [{"class": "MeshRenderer", "mesh": "cylinder", "radius": 0.25,
                                           "height": 3}]},
        {"name": "Sparks", "components": [{"class": "ParticleSystemComponent", "emissionRate": 20,
                                           "startColor": "#FFFF00", "playOnAwake": false, "material": "grass"}]}
      ]})");
    // Stops here on failure, since the checks below would only report missing objects and hide the
    // loader's message.
    ASSERT_TRUE(loaded) << loaded.Message();

    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->IsOrthographic());
    EXPECT_EQ(camera->GetOrthographicSize(), 7.0f);
    EXPECT_EQ(camera->GetFieldOfView(), 50.0f);
    EXPECT_EQ(camera->GetNearClipPlane(), 0.5f);
    EXPECT_EQ(camera->GetFarClipPlane(), 200.0f);
    EXPECT_EQ(camera->GetClearFlags(), render::CameraClear::DepthOnly);
    EXPECT_EQ(camera->GetDepth(), 2.0f);
    // 5 is binary 101: layers 0 and 2 are drawn.
    EXPECT_EQ(camera->GetCullingMask(), 5u);
    EXPECT_EQ(camera->GetViewport(), Vector4(0, 0, 1, 0.5f));
    ASSERT_EQ(Light::AllEnabled().size(), 1u);
    EXPECT_EQ(Light::AllEnabled()[0]->GetIntensity(), 0.5f);

    ASSERT_EQ(MeshRenderer::AllEnabled().size(), 2u);
    MeshRenderer* ground = nullptr;
    MeshRenderer* pillar = nullptr;
    // Sorts the two renderers by shape, so the test doesn't depend on their order in the list. Two
    // planes, or none, would leave one pointer null and fail the assertion that follows.
    for (MeshRenderer* r : MeshRenderer::AllEnabled())
        (r->GetPrimitive() == PrimitiveShape::Plane ? ground : pillar) = r;
    ASSERT_TRUE(ground && pillar);
    // Extents are half sizes: the plane's size of 30 along z gives 15, and the cylinder's height
    // of 3 gives 1.5 below.
    EXPECT_NEAR(ground->GetMesh()->LocalBounds().Extents().z, 15.0f, 1e-4f);
    EXPECT_NEAR(pillar->GetMesh()->LocalBounds().Extents().y, 1.5f, 1e-4f);
    EXPECT_EQ(pillar->GetSharedMaterial(), module->MaterialFor(nullptr)) << "no material: the default";

    const render::Material& grass = *ground->GetSharedMaterial();
    EXPECT_EQ(grass.GetShader(), module->GetRenderer().UnlitShader());
    EXPECT_EQ(grass.Blend(), render::BlendMode::Alpha);
    EXPECT_EQ(grass.Cull(), render::CullMode::None);
    EXPECT_FALSE(grass.DepthWrite());
    // The asset's "color" key ends up in the _Color property. The green byte AA is 170, and 170 /
    // 255 is about 0.667, so the value is stored as a plain fraction with no gamma conversion.
    EXPECT_NEAR(grass.GetVector(render::PropertyId::Of("_Color")).g, 0xAA / 255.0f, 1e-5f);
    EXPECT_EQ(grass.GetFloat(render::PropertyId::Of("_Glossiness")), 0.25f);
    EXPECT_EQ(grass.GetVector(render::PropertyId::Of("_Tint")), glm::vec4(1, 0.5f, 0.25f, 1));
    // A vector may also be written as a hex colour; six digits leave the alpha at 1.
    EXPECT_EQ(grass.GetVector(render::PropertyId::Of("_Rim")), glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(grass.Has(render::PropertyId::Of("_Detail")))
        << "the texture slot is set even when its file is missing";

    ASSERT_EQ(ParticleSystemComponent::AllEnabled().size(), 1u);
    const ParticleSystemComponent& sparks = *ParticleSystemComponent::AllEnabled()[0];
    // With playOnAwake false the system is loaded and enabled but has not started.
    EXPECT_FALSE(sparks.IsPlaying());
    EXPECT_EQ(sparks.System().Settings().emissionRate, 20.0f);
    EXPECT_EQ(sparks.GetStartColor(), Color(1, 1, 0, 1));
}

// The asset list is empty, so the content step passes and the error comes from building the scene.
// The message must give the file, the path down to the field with its indices, the bad value and
// the enum it was checked against.
TEST_F(SceneDataTest, AMisspeltPrimitiveIsALoadErrorNamingThePlace) {
    const auto loaded = Load(R"({"assets": []})", R"({"objects": [
        {"name": "Thing", "components": [{"class": "MeshRenderer", "mesh": "pyramid"}]}]})");
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.Message().find("scenes/scene.json: objects[0].components[0].mesh: \"pyramid\" is not a member of "
                                    "PrimitiveShape"),
              std::string::npos)
        << loaded.Message();
}

}  // namespace
}  // namespace engine::test
