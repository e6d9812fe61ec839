/*
 * Loads JSON scenes and templates through the DataLoader and checks that the physics components
 * come out with the fields the text gives them. The good scene is checked twice: first through the
 * getters, then by ray casts into the world that the loaded components have joined. The other
 * tests cover the message for a bad field value, and templates that stay out of physics until they
 * are instantiated.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/PhysicsSceneFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;
using testing::ElementsAre;
using verdant::test::PhysicsScene;

namespace {

class PhysicsData : public PhysicsScene {
protected:
    // Loads a scene file the way the engine does: built in storage, then live.
    Result<void, DataError> Load(const char* templates, const char* scene) {
        // Each stage returns its own error at once, so a scene is built only after the templates
        // were read and the content was built.
        if (auto added = loader.AddTemplateFile("templates.json", templates); !added) return added;
        if (auto built = loader.BuildContent(engine); !built) return built;
        // The scene callback stores the loader's result here, because what LoadSceneNow returns is
        // discarded. This is how the loader's message reaches the test.
        auto result = Result<void, DataError>::Ok();
        engine.SetSceneList({{"test", [&](Scene& s) -> engine::Result<void> {
                                  result = loader.BuildScene("scene.json", scene, s);
                                  return result;
                              }}});
        (void)engine.LoadSceneNow(0);
        return result;
    }

    // Searches only the top level of the active scene and gives null when no root has the name.
    // Children such as Roller and Bell are not found this way.
    GameObject* Root(const std::string& name) {
        for (Transform* t : engine.ActiveScene().Roots())
            if (t->GetGameObject()->GetName() == name) return t->GetGameObject();
        return nullptr;
    }

    // Declared before the loader, which is constructed from it, so it is also destroyed after the
    // loader.
    AssetDatabase assets;
    DataLoader loader{assets};
};

TEST_F(PhysicsData, SceneFilesPlaceEveryPhysicsComponentWithItsFields) {
    const auto loaded = Load(R"({"templates": []})", R"({"objects": [
      {"name": "Ground", "layer": 9, "scale": [2, 1, 2],
       "components": [{"class": "MeshCollider", "planeSize": [10, 10], "planeSubdivisions": 4}]},
      {"name": "Cart", "position": [0, 3, 0],
       "components": [
         {"class": "Rigidbody", "isKinematic": true, "mass": 3, "drag": 0.5, "angularDrag": 0.1,
          "useGravity": false, "freezeRotationX": true, "freezeRotationZ": true},
         {"class": "BoxCollider", "center": [0, 0.5, 0], "size": [2, 1, 1]}],
       "children": [
         {"name": "Roller", "components": [
           {"class": "CapsuleCollider", "isTrigger": true, "radius": 0.25, "height": 3, "direction": "Z"}]},
         {"name": "Bell", "components": [{"class": "SphereCollider", "center": [0, 2, 0], "radius": 0.3}]}]},
      {"name": "Flat", "components": [
         {"class": "Rigidbody2D", "isKinematic": true, "gravityScale": 0.5, "drag": 1, "angularDrag": 2,
          "freezeRotation": true},
         {"class": "BoxCollider2D", "isTrigger": true, "offset": [1, 2], "size": [3, 4]},
         {"class": "CircleCollider2D", "radius": 0.75}]}
    ]})");
    ASSERT_TRUE(loaded) << loaded.Message();

    auto* body = Root("Cart")->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(body->GetMass(), 3.0f);
    EXPECT_EQ(body->GetDrag(), 0.5f);
    EXPECT_EQ(body->GetAngularDrag(), 0.1f);
    EXPECT_FALSE(body->GetUseGravity());
    // The file names only X and Z, so Y has to keep its unfrozen default.
    EXPECT_THAT(body->GetFreezeRotation(), ElementsAre(true, false, true));
    auto* box = Root("Cart")->GetComponent<BoxCollider>();
    EXPECT_EQ(box->GetCenter(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(box->GetSize(), Vector3(2, 1, 1));
    // Roller is a child of Cart, out of reach of Root, but it carries the only capsule in the
    // scene.
    auto* capsule = FindObjectOfType<CapsuleCollider>();
    EXPECT_TRUE(capsule->IsTrigger());
    EXPECT_EQ(capsule->GetDirection(), CapsuleDirection::Z);
    EXPECT_EQ(capsule->GetHeight(), 3.0f);
    EXPECT_EQ(FindObjectOfType<SphereCollider>()->GetRadius(), 0.3f);
    auto* flat = Root("Flat")->GetComponent<Rigidbody2D>();
    EXPECT_TRUE(flat->IsKinematic());
    EXPECT_EQ(flat->GetGravityScale(), 0.5f);
    EXPECT_TRUE(flat->GetFreezeRotation());
    auto* rect = Root("Flat")->GetComponent<BoxCollider2D>();
    EXPECT_TRUE(rect->IsTrigger());
    EXPECT_EQ(rect->GetOffset(), Vector2(1, 2));
    EXPECT_EQ(rect->GetSize(), Vector2(3, 4));
    EXPECT_EQ(Root("Flat")->GetComponent<CircleCollider2D>()->GetRadius(), 0.75f);

    // In the world after the first sync: the ground is the loaded plane,
    // scaled to 20 x 20, on its object's layer; the cart's pieces ride on
    // its body.
    const std::optional<RaycastHit> ground = Physics::RayCast({5, 10, -5}, {0, -1, 0}, 20.0f, 1u << 9);
    ASSERT_TRUE(ground);
    // The scaled plane spans -10 to 10 on both axes and the coordinate runs from 0 to 1 across it:
    // x = 5 gives 15 / 20 = 0.75, and z = -5 gives 5 / 20 = 0.25.
    EXPECT_NEAR(ground->textureCoord.x, 0.75f, 1e-4f);
    EXPECT_NEAR(ground->textureCoord.y, 0.25f, 1e-4f);
    const std::optional<RaycastHit> bell = Physics::RayCast({0, 10, 0}, {0, -1, 0}, 20.0f);
    ASSERT_TRUE(bell);
    // The ray comes from above and meets the bell before the cart's box, whose top is at 3 + 0.5 +
    // 0.5 = 4.
    EXPECT_EQ(bell->collider, FindObjectOfType<SphereCollider>());
    // Cart at y = 3, sphere centre 2 above it and radius 0.3: the top is at 5.3.
    EXPECT_NEAR(bell->point.y, 5.3f, 0.01f);
    // Bell has no body of its own, so the hit names the one on its parent.
    EXPECT_EQ(bell->rigidbody, body);
    EXPECT_EQ(capsule->GetAttachedRigidbody(), body);
    EXPECT_TRUE(rect->IsInWorld());
    // The box and the circle share Flat's one Rigidbody2D, so two colliders still make one body.
    EXPECT_EQ(physics.BodyCount2D(), 1u);
}

TEST_F(PhysicsData, BadFieldValuesNameTheirPlace) {
    const auto loaded = Load(R"({"templates": []})", R"({"objects": [
      {"name": "Roller", "components": [{"class": "CapsuleCollider", "direction": "W"}]}]})");
    ASSERT_FALSE(loaded);
    // The path counts from zero in file order, so it leads an author to the exact field of the
    // first component of the first object.
    EXPECT_THAT(loaded.Message(), testing::HasSubstr("objects[0].components[0].direction"));
    EXPECT_THAT(loaded.Message(), testing::HasSubstr("\"W\" is not a member of CapsuleDirection"));
}

// Templates are never woken, so their colliders stay out of physics; each
// copy comes in on its own, with its body and pieces.
TEST_F(PhysicsData, TemplatesStayOutAndEveryCopyComesIn) {
    const auto loaded = Load(R"({"templates": [
      {"id": "crate", "name": "Crate", "components": [{"class": "Rigidbody", "useGravity": false}],
       "children": [{"name": "Shell", "components": [{"class": "BoxCollider"}]}]}]})",
                             R"({"objects": []})");
    ASSERT_TRUE(loaded) << loaded.Message();
    // Without a step, nothing would have been taken in yet and the zero below would prove nothing.
    Step();
    EXPECT_EQ(physics.ColliderCount(), 0u);
    GameObject* crate = loader.FindTemplate("crate");
    ASSERT_NE(crate, nullptr);
    GameObject* a = Instantiate(*crate, Vector3(0, 0, 0), IdentityRotation());
    GameObject* b = Instantiate(*crate, Vector3(3, 0, 0), IdentityRotation());
    // Only one copy is pushed, so the positions below also show that the copies do not share body
    // state.
    a->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
    Step(10);
    EXPECT_EQ(physics.World3D().BodyCount(), 2u);
    // Ten steps of 0.02 s at 1 m/s make 0.2 m.
    EXPECT_NEAR(a->GetTransform()->GetPosition().x, 0.2f, 1e-3f);
    EXPECT_NEAR(b->GetTransform()->GetPosition().x, 3.0f, 1e-3f);
    // The box hit here sits on the copied Shell child, so this also shows that the child was tied
    // to its own copy's body and not to the other one.
    EXPECT_EQ(Physics::RayCast({3, 10, 0}, {0, -1, 0}, 20.0f)->rigidbody, b->GetComponent<Rigidbody>());
    // Making copies must not bring the template itself into the world.
    EXPECT_FALSE(crate->GetComponent<Rigidbody>()->IsInWorld());
}

}  // namespace
