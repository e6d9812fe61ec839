/*
 * Checks how the positions of listed objects reach the shaders as global values. On each frame the
 * publisher writes a count and an array of world positions into the renderer's globals, which the
 * tests read back by property id. When it has no object to publish it leaves the globals alone, so
 * earlier values stay in force.
 */
#include "drawing/InteractionGrass.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/render/NullDevice.h"
#include "engine/render/PropertyId.h"
#include "engine/render/RenderModule.h"

namespace {

using engine::Vector3;
using engine::Vector4;
using engine::render::PropertyId;

class InteractionGrassTest : public testing::Test {
protected:
    void SetUp() override {
        auto made = engine::RenderModule::Create(std::make_unique<engine::render::NullDevice>());
        ASSERT_TRUE(made) << made.Error();
        module = std::move(made.Value());
        engine.AddModule(module.get());
        publisher = engine::CreateGameObject("Grass")->AddComponent<InteractionGrass>();
    }
    // Runs even after a failed SetUp, when there may be no module to take out.
    void TearDown() override {
        if (module) engine.RemoveModule(module.get());
    }

    engine::GameObject* At(const char* name, const Vector3& position) {
        engine::GameObject* object = engine::CreateGameObject(name);
        object->GetTransform()->SetPosition(position);
        return object;
    }
    engine::render::GlobalShaderValues& Globals() { return module->GetRenderer().Globals(); }
    // The fallback of -1 tells a count that was never written from a published 0.
    float Count() { return Globals().GetFloat(PropertyId::Of("_PositionArray"), -1.0f); }
    // Copies the array out of the globals, so a later frame cannot change a result already taken.
    std::vector<Vector4> Positions() {
        auto span = Globals().FindArray(PropertyId::Of("_Positions"));
        return {span.begin(), span.end()};
    }

    engine::Engine engine;
    std::unique_ptr<engine::RenderModule> module;
    InteractionGrass* publisher = nullptr;
};

// Parenting keeps the world position, so under a parent at x = 10 the vehicle's local x becomes 1
// - 10 = -9. Moving the parent to 20 gives 20 - 9 = 11, which a publisher of local positions would
// miss. The fourth component is 0.
TEST_F(InteractionGrassTest, PublishesTheObjectsWorldPositionEveryFrame) {
    engine::GameObject* parent = At("Parent", {10, 0, 0});
    engine::GameObject* vehicle = At("Vehicle", {1, 2, 3});
    vehicle->GetTransform()->SetParent(parent->GetTransform());
    publisher->objects = {vehicle};
    engine.Frame(0.02f);
    EXPECT_EQ(Count(), 1.0f);
    EXPECT_EQ(Positions(), (std::vector<Vector4>{{1, 2, 3, 0}}));

    parent->GetTransform()->SetPosition({20, 0, 0});
    engine.Frame(0.02f);
    EXPECT_EQ(Positions(), (std::vector<Vector4>{{11, 2, 3, 0}}));
}

TEST_F(InteractionGrassTest, WithNoObjectsWritesNothing) {
    const Vector4 earlier[] = {{7, 7, 7, 0}};
    Globals().SetFloat("_PositionArray", 5.0f);
    Globals().SetVectorArray("_Positions", earlier);
    // Taken after the test's own writes. An unchanged version shows that nothing was written at
    // all, not even the same values again.
    const auto version = Globals().Version();
    engine.Frame(0.02f);
    EXPECT_EQ(Globals().Version(), version);
    EXPECT_EQ(Count(), 5.0f);
    EXPECT_EQ(Positions(), (std::vector<Vector4>{{7, 7, 7, 0}}));
}

// With two objects listed the count is 1, not 2, so it agrees with the array's length; the first
// in the list wins.
TEST_F(InteractionGrassTest, PublishesOnlyWhatItsOneSlotHolds) {
    publisher->objects = {At("First", {1, 0, 1}), At("Second", {2, 0, 2})};
    engine.Frame(0.02f);
    EXPECT_EQ(Count(), 1.0f);
    EXPECT_EQ(Positions(), (std::vector<Vector4>{{1, 0, 1, 0}}));
}

TEST_F(InteractionGrassTest, ADestroyedObjectKeepsTheLastPublishedPosition) {
    engine::GameObject* vehicle = At("Vehicle", {4, 0, 4});
    publisher->objects = {vehicle};
    engine.Frame(0.02f);
    // The entry in the list is not removed, so the next frame meets an object that is gone and
    // must pass over it without publishing a zero.
    engine::DestroyImmediate(vehicle);
    engine.Frame(0.02f);
    EXPECT_EQ(Positions(), (std::vector<Vector4>{{4, 0, 4, 0}}));
}

}  // namespace
