// Mesh renderers in the scene: the render module's registry, shared
// primitives and copy-on-write materials, on the null device.
#include <gtest/gtest.h>

#include "support/SceneRenderFixture.h"
#include "engine/log/LogCapture.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/Shader.h"

using verdant::test::SceneRenderFixture;

namespace engine::test {
namespace {

class MeshRendererTest : public SceneRenderFixture {};

// Follows the submitted count through each way a renderer can join or leave. There is no camera
// here, as meshesSubmitted counts enabled renderers with a mesh before any view decides what is
// visible.
TEST_F(MeshRendererTest, RegistryFollowsEnableDisableActivationAndDestroy) {
    GameObject* group = CreateGameObject("Group");
    MeshRenderer* a = MakeBox("a");
    MeshRenderer* b = MakeBox("b");
    MeshRenderer* c = MakeBox("c", {0, 0, 0}, group->GetTransform());
    EXPECT_EQ(MeshRenderer::AllEnabled().size(), 3u);
    EXPECT_EQ(Frame().meshesSubmitted, 3);

    a->SetEnabled(false);
    EXPECT_EQ(Frame().meshesSubmitted, 2);
    // With `a` disabled and `c` below the inactive group, only `b` is left.
    group->SetActive(false);
    EXPECT_EQ(Frame().meshesSubmitted, 1) << "an inactive parent takes its children out";
    a->SetEnabled(true);
    group->SetActive(true);
    EXPECT_EQ(Frame().meshesSubmitted, 3);

    // Copies the child `c`, not the group. The copy stays outside the group, which is why it
    // survives when the group is destroyed at the end.
    GameObject* copy = Instantiate(*c->GetGameObject());
    EXPECT_EQ(Frame().meshesSubmitted, 4) << "an instantiated copy joins";
    Destroy(b->GetGameObject());
    // Destroy is deferred, so this frame may still count `b`; the result is ignored and the next
    // frame is the one checked.
    Frame();  // destroyed at the end of this frame
    EXPECT_EQ(Frame().meshesSubmitted, 3);
    // Removes only the component. Its game object stays, but no longer has anything to submit.
    DestroyImmediate(a);
    EXPECT_EQ(Frame().meshesSubmitted, 2) << "a removed component leaves at once";
    // Takes the child `c` along, so the instantiated copy is the last renderer.
    DestroyImmediate(group);
    EXPECT_EQ(Frame().meshesSubmitted, 1);
    ASSERT_EQ(MeshRenderer::AllEnabled().size(), 1u);
    EXPECT_EQ(MeshRenderer::AllEnabled()[0]->GetGameObject(), copy);
}

TEST_F(MeshRendererTest, DrawsWithWorldMatricesAndLayersAsTheCameraSees) {
    GameObject* camera = MakeCamera();
    GameObject* parent = CreateGameObject("Parent");
    // The parent starts at the origin, so the child's local z of -30 is also its world z and it
    // begins behind the camera.
    parent->GetTransform()->SetPosition({0, 0, 0});
    MakeBox("in view");
    MakeBox("behind the camera", {0, 0, -30});
    MakeBox("moved into view by its parent", {0, 0, -30}, parent->GetTransform());
    MeshRenderer* hidden = MakeBox("on layer 3");
    hidden->GetGameObject()->SetLayer(3);
    // Clears bit 3 and leaves the other layers on, so the box on layer 3 is submitted but not
    // seen.
    camera->GetComponent<Camera>()->SetCullingMask(~(1u << 3));

    const render::RenderStats& stats = Frame();
    EXPECT_EQ(stats.meshesSubmitted, 4);
    EXPECT_EQ(stats.meshesVisible, 1) << "the others are behind the camera or on a culled layer";

    // The child's world z becomes 40 - 30 = 10, in front of the camera, without touching its own
    // transform. Culling must therefore use the world matrix.
    parent->GetTransform()->SetPosition({0, 0, 40});
    EXPECT_EQ(Frame().meshesVisible, 2) << "the child follows its parent into view";
    // With all layers on, the box on layer 3 joins the other two. The one at z = -30 without a
    // parent stays out of view.
    camera->GetComponent<Camera>()->SetCullingMask(~0u);
    EXPECT_EQ(Frame().meshesVisible, 3);
    EXPECT_EQ(Frame().opaqueDrawCalls, 1) << "equal boxes with the default material go out as one instanced draw";
}

TEST_F(MeshRendererTest, EqualPrimitivesShareOneMesh) {
    MeshRenderer* a = MakeBox("a");
    MeshRenderer* b = MakeBox("b");
    MeshRenderer* big = MakeBox("big");
    // A different size means a different mesh, even for the same shape. MakeBox has already given
    // this renderer a box, so the call also shows that a primitive can be replaced.
    big->SetPrimitive(PrimitiveShape::Box, {2, 2, 2});
    MeshRenderer* ball = MakeBox("ball");
    ball->SetPrimitive(PrimitiveShape::Sphere, Vector3(1.0f), 0.5f);
    EXPECT_EQ(a->GetMesh(), b->GetMesh());
    EXPECT_NE(a->GetMesh(), big->GetMesh());
    EXPECT_NE(a->GetMesh(), ball->GetMesh());
    // Extents are half sizes: the box of width 2 gives 1, and the sphere gives its radius of 0.5.
    EXPECT_NEAR(big->GetMesh()->LocalBounds().Extents().x, 1.0f, 1e-5f);
    EXPECT_NEAR(ball->GetMesh()->LocalBounds().Extents().y, 0.5f, 1e-5f);

    auto own = std::make_shared<render::Mesh>(render::MeshPrimitives::Cone());
    // Replaces only the mesh `a` points to. The box mesh it shared stays as it was for `b`, which
    // the vertex count below confirms.
    a->SetMesh(own);
    EXPECT_EQ(a->GetMesh(), own);
    EXPECT_EQ(b->GetMesh()->Data().VertexCount(), render::MeshPrimitives::Box().VertexCount());
}

TEST_F(MeshRendererTest, EveryPrimitiveBuildsAndNoneDrawsNothing) {
    for (const PrimitiveShape shape : {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Cylinder,
                                       PrimitiveShape::Cone, PrimitiveShape::Plane}) {
        MeshRenderer* r = MakeBox("shape");
        r->SetPrimitive(shape, {3, 1, 3}, 0.5f, 2.0f, 12);
        ASSERT_NE(r->GetMesh(), nullptr) << EnumName(shape);
        EXPECT_GT(r->GetMesh()->Data().TriangleCount(), 0u) << EnumName(shape);
    }
    MeshRenderer* none = MakeBox("none");
    // None takes away the box mesh from MakeBox. The renderer stays enabled and is skipped for
    // lack of a mesh, so 5 of the 6 are submitted.
    none->SetPrimitive(PrimitiveShape::None);
    EXPECT_EQ(none->GetMesh(), nullptr);
    EXPECT_EQ(Frame().meshesSubmitted, 5) << "the one without a mesh is skipped";
}

TEST_F(MeshRendererTest, MaterialInstanceIsCopiedOnWriteAndOnlyForItsObject) {
    MaterialAsset red;
    red.SetAssetId("red");
    red.color = {1, 0, 0, 1};
    MakeCamera();
    MeshRenderer* a = MakeBox("a", {}, nullptr, &red);
    MeshRenderer* b = MakeBox("b", {}, nullptr, &red);

    // GetSharedMaterial only looks. It makes no instance, so it can be called freely before the
    // HasMaterialInstance check below.
    const auto shared = a->GetSharedMaterial();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, b->GetSharedMaterial()) << "one material per asset";
    EXPECT_EQ(shared, module->MaterialFor(&red));
    EXPECT_EQ(shared->GetShader(), module->GetRenderer().LitShader());
    EXPECT_EQ(shared->GetVector(render::PropertyId::Of("_Color")), glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(a->HasMaterialInstance());

    // The first GetMaterial call makes this object's own copy. Code that only wants to read should
    // use GetSharedMaterial, since an object with its own material no longer draws together with
    // the others.
    render::Material& own = a->GetMaterial();
    EXPECT_EQ(&own, &a->GetMaterial()) << "made once";
    EXPECT_NE(&own, shared.get());
    own.SetColor("_Color", {0, 1, 0, 1});
    EXPECT_EQ(a->DrawMaterial(), &own);
    EXPECT_EQ(b->DrawMaterial(), shared.get());
    EXPECT_EQ(shared->GetVector(render::PropertyId::Of("_Color")), glm::vec4(1, 0, 0, 1));

    // Instantiating an object that has its own material copies that material's values too, so the
    // new object starts out green but can change without affecting `a`.
    GameObject* copy = Instantiate(*a->GetGameObject());
    auto* c = copy->GetComponent<MeshRenderer>();
    ASSERT_TRUE(c->HasMaterialInstance());
    EXPECT_NE(c->DrawMaterial(), &own) << "the copy gets its own instance";
    EXPECT_EQ(c->DrawMaterial()->GetVector(render::PropertyId::Of("_Color")), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(c->GetSharedMaterial(), shared);

    // Setting a shared material drops the instance even when it is the one already shared, and
    // `own` must not be used afterwards.
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->HasMaterialInstance()) << "a new shared material drops the instance";
    // Three boxes are in view: `a` and `b` use the same mesh and material and go out together,
    // while the copy's own material needs a second call.
    EXPECT_EQ(Frame().opaqueDrawCalls, 2) << "a and b share; the copy draws alone";
}

TEST_F(MeshRendererTest, ShadersByNameAndTheDefaultMaterial) {
    MaterialAsset unlit;
    unlit.shader = "Unlit";
    MaterialAsset missing;
    missing.SetAssetId("broken");
    missing.shader = "NoSuchShader";
    EXPECT_EQ(module->MaterialFor(&unlit)->GetShader(), module->GetRenderer().UnlitShader());
    // The capture has to start before the first lookup of the missing name, because the error is
    // reported only that time.
    LogCapture log;
    EXPECT_EQ(module->MaterialFor(&missing)->GetShader(), module->GetRenderer().LitShader());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "shader \"NoSuchShader\""));
    // Emptied so that the lines checked below can only come from the second lookup.
    log.Clear();
    EXPECT_EQ(module->ShaderFor("NoSuchShader"), module->GetRenderer().LitShader());
    EXPECT_TRUE(log.Lines().empty()) << "reported once";

    MeshRenderer* plain = MakeBox("plain");
    // A renderer without a material asset uses the module's default material, the one MaterialFor
    // returns for null.
    EXPECT_EQ(plain->GetSharedMaterial(), module->MaterialFor(nullptr));
    EXPECT_EQ(plain->GetSharedMaterial()->GetShader(), module->GetRenderer().LitShader());
}

// A plain TEST with its own engine, because the renderer has to exist and be edited before there
// is a render module.
TEST(MeshRendererWithoutModule, KeepsItsMaterialValuesUntilAModuleGivesTheShader) {
    Engine engine;
    MaterialAsset blue;
    blue.color = {0, 0, 1, 1};
    GameObject* go = CreateGameObject("box");
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMaterialAsset(&blue);
    r->SetPrimitive(PrimitiveShape::Box);
    // Without a module there is no shader to assign, but the instance already takes its colour
    // from the asset and accepts new values.
    render::Material& own = r->GetMaterial();
    EXPECT_EQ(own.GetShader(), nullptr);
    EXPECT_EQ(own.GetVector(render::PropertyId::Of("_Color")), glm::vec4(0, 0, 1, 1));
    own.SetFloat("_Glow", 2.0f);

    auto made = RenderModule::Create(std::make_unique<render::NullDevice>());
    ASSERT_TRUE(made) << made.Error();
    RenderModule& module = *made.Value();
    engine.AddModule(&module);
    // The first frame with a module fills in the missing shader. It must do so on the existing
    // instance, because a newly made one would lose _Glow.
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(module.LastFrameStats().meshesSubmitted, 1);
    ASSERT_TRUE(r->HasMaterialInstance());
    EXPECT_EQ(r->DrawMaterial()->GetShader(), module.GetRenderer().LitShader());
    EXPECT_EQ(r->DrawMaterial()->GetFloat(render::PropertyId::Of("_Glow")), 2.0f) << "the object's own values stay";
    EXPECT_EQ(r->GetSharedMaterial(), module.MaterialFor(&blue)) << "and the shared one is the module's";
    // The engine was given a plain pointer, and `made` is destroyed before `engine`, so the module
    // has to be taken out first.
    engine.RemoveModule(&module);
}

TEST(MeshRendererModuleLifetime, AModuleGoneBeforeTheSceneLeavesRenderersForTheNextOne) {
    Engine engine;
    GameObject* go = CreateGameObject("box");
    go->AddComponent<MeshRenderer>()->SetPrimitive(PrimitiveShape::Box);
    // This test counts draw calls, so it needs a camera; from z = -5 it sees the box at the
    // origin.
    GameObject* camera = CreateGameObject("Camera");
    camera->GetTransform()->SetPosition({0, 0, -5});
    camera->AddComponent<Camera>();
    // Each round builds a module with a new device and destroys both at its end, while the scene
    // lives on. The single draw call in the second round shows that the renderer is not tied to
    // the first device.
    for (int round = 0; round < 2; ++round) {
        auto made = RenderModule::Create(std::make_unique<render::NullDevice>());
        ASSERT_TRUE(made) << made.Error();
        engine.AddModule(made.Value().get());
        engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(made.Value()->LastFrameStats().opaqueDrawCalls, 1) << "round " << round;
        engine.RemoveModule(made.Value().get());
        // Removing a module from the engine does not end its role as the current one; that lasts
        // until the module is destroyed, as the check after the loop shows.
        EXPECT_EQ(RenderModule::Current(), made.Value().get());
    }
    EXPECT_EQ(RenderModule::Current(), nullptr);
}

}  // namespace
}  // namespace engine::test
