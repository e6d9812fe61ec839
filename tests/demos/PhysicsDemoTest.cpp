/*
 * Drives a body through trigger boxes and checks which enter and exit lines reach the log, and in
 * what order. One test builds the gates and vehicle by hand and sets the driver's direction
 * directly; the other loads the demo scene from the scene list and steers with a key. Both advance
 * the engine in fixed steps and compare the gate lines gathered so far, so later expectations
 * repeat the earlier lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ResultCheck.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/input/InputState.h"
#include "engine/log/LogCapture.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/AssetFolder.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"
#include "framework/CollisionListener.h"
#include "demos/PhysicsDemoDriver.h"
#include "demos/PhysicsDemoLogger.h"

using namespace engine;
using testing::ElementsAre;

namespace {

// The "Entered ..." / "Exited ..." information lines, in order.
std::vector<std::string> GateLines(const LogCapture& log) {
    // Comparing rfind(prefix, 0) with 0 tests for a prefix without searching the rest of the line.
    // Log lines of other levels or with other text are skipped, so unrelated messages cannot upset
    // the expected order.
    std::vector<std::string> out;
    for (const LogLine& line : log.Lines())
        if (line.level == LogLevel::Info && (line.text.rfind("Entered ", 0) == 0 || line.text.rfind("Exited ", 0) == 0))
            out.push_back(line.text);
    return out;
}

// Steps of 0.02 s make 50 frames one second; the distances expected below are worked out from
// that.
void RunFrames(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame(0.02f);
}

// The box is one unit deep along the path, so a gate at x = -2 spans -2.5 to -1.5. The trigger
// flag lets the vehicle pass through instead of being stopped.
GameObject* Gate(const char* name, float x) {
    GameObject* gate = CreateGameObject(name);
    gate->GetTransform()->SetPosition({x, 1, 0});
    auto* box = gate->AddComponent<BoxCollider>();
    box->SetTrigger(true);
    box->SetSize({1, 2, 4});
    return gate;
}

TEST(PhysicsDemo, ABodyDrivenThroughTriggerBoxesLogsEachOnceInOrder) {
    Engine engine;
    PhysicsModule physics(engine);
    LogCapture log;
    Gate("Gate A", -2);
    Gate("Gate B", 2);
    GameObject* vehicle = CreateGameObject("Vehicle");
    vehicle->GetTransform()->SetPosition({-5, 0, 0});
    auto* body = vehicle->AddComponent<Rigidbody>();
    // This test has no floor, so gravity would pull the body down and out of the gates.
    body->SetUseGravity(false);
    vehicle->AddComponent<BoxCollider>();
    vehicle->AddComponent<CollisionListener>();
    vehicle->AddComponent<PhysicsDemoLogger>();
    auto* driver = vehicle->AddComponent<PhysicsDemoDriver>();
    driver->speed = 5.0f;

    RunFrames(engine, 10);
    EXPECT_TRUE(GateLines(log).empty()) << "standing still";
    driver->direction = {1, 0};  // stick right: along +X
    // 200 steps of 0.02 s are 4 s, and at speed 5 that is 20 units from the start at -5.
    RunFrames(engine, 200);      // to x = 15
    EXPECT_THAT(GateLines(log), ElementsAre("Entered Gate A", "Exited Gate A", "Entered Gate B", "Exited Gate B"));
    EXPECT_NEAR(vehicle->GetTransform()->GetPosition().x, 15.0f, 0.05f);
    // Back again with the stick pushed halfway left: slower, the other way round.
    driver->direction = {-0.5f, 0};
    // Half the stick gives 2.5 units a second, so the way back takes twice the frames: 8 s for the
    // same 20 units.
    RunFrames(engine, 400);
    EXPECT_THAT(GateLines(log), ElementsAre("Entered Gate A", "Exited Gate A", "Entered Gate B", "Exited Gate B",
                                            "Entered Gate B", "Exited Gate B", "Entered Gate A", "Exited Gate A"));
    EXPECT_NEAR(vehicle->GetTransform()->GetPosition().x, -5.0f, 0.05f);
}

TEST(PhysicsDemo, TheDemoSceneFileRunsFromTheSceneListWithTheKeyboardStick) {
    Engine engine;
    PhysicsModule physics(engine);
    AssetDatabase assets;
    DataLoader loader(assets);
    const AssetFolder folder(VERDANT_TEST_ASSET_DIR);
    const auto content = folder.LoadContent(loader, engine);
    ASSERT_TRUE(content) << content.Message();
    std::vector<SceneSource> scenes;
    const auto list = folder.LoadSceneList(loader, scenes);
    ASSERT_TRUE(list) << list.Message();
    int index = -1;
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name == "physics_demo") index = static_cast<int>(i);
    // Also catches a scene that was not found, since index is then still -1.
    ASSERT_GT(index, 0) << "listed, and not the first scene";
    engine.SetSceneList(std::move(scenes));
    ASSERT_TRUE(verdant::test::IsOk(engine.LoadSceneNow(index)));

    auto* driver = FindObjectOfType<PhysicsDemoDriver>();
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(driver->joystick.Get(), nullptr);
    GameObject* vehicle = driver->GetGameObject();

    LogCapture log;
    InputState input;
    // Half a second without input lets the vehicle settle and shows that resting logs nothing. The
    // start position is read only after that, so settling does not count as driving.
    RunFrames(engine, 25);
    EXPECT_TRUE(GateLines(log).empty());
    const float start = vehicle->GetTransform()->GetPosition().x;
    input.PressKey(Key::D);
    RunFrames(engine, 250);  // 5 s at 4 m/s, less a little to friction
    input.ReleaseKey(Key::D);
    // Gives the vehicle half a second to come to rest before its velocity is checked.
    RunFrames(engine, 25);
    EXPECT_THAT(GateLines(log), ElementsAre("Entered Gate A", "Exited Gate A", "Entered Gate B", "Exited Gate B"));
    // Asks for 15 of the nominal 20 units, so the check does not depend on the exact loss to
    // friction.
    EXPECT_GT(vehicle->GetTransform()->GetPosition().x, start + 15.0f);
    EXPECT_NEAR(vehicle->GetTransform()->GetPosition().y, 0.5f, 0.05f) << "it drove on the ground";
    EXPECT_NEAR(driver->GetComponent<Rigidbody>()->GetVelocity().x, 0.0f, 1e-3f) << "stopped with the key";
}

}  // namespace
