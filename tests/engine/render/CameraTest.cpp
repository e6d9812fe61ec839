// Scene cameras: which one is main, screen sizes, conversions and draw order.
#include <gtest/gtest.h>

#include "support/SceneRenderFixture.h"
#include "engine/render/Screen.h"

using verdant::test::SceneRenderFixture;

namespace engine::test {
namespace {

class CameraTest : public SceneRenderFixture {};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    GameObject* other = MakeCamera("Untagged");
    EXPECT_EQ(Camera::Main(), nullptr) << "an untagged camera is not main";
    // Called without a tag, the fixture's helper makes a camera that counts as main. Two of them
    // show that the earlier one wins.
    GameObject* first = MakeCamera();
    GameObject* second = MakeCamera();
    EXPECT_EQ(Camera::Main(), first->GetComponent<Camera>());
    first->GetComponent<Camera>()->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second->GetComponent<Camera>());
    // Switching off the whole object must hide its camera just as disabling the component did
    // above.
    second->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    first->GetComponent<Camera>()->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), first->GetComponent<Camera>());
    DestroyImmediate(first);
    EXPECT_EQ(Camera::Main(), nullptr);
    // The first camera is destroyed and the second one's object is inactive, so the untagged
    // camera is the one left. It is listed as enabled even though it cannot be main.
    EXPECT_EQ(Camera::AllEnabled().size(), 1u);
    EXPECT_EQ(Camera::AllEnabled()[0], other->GetComponent<Camera>());
}

TEST_F(CameraTest, PixelSizeAndConversionsFollowTheScreen) {
    // The size is set on the device before the frame, because the frame passes it on to the screen
    // that the camera reads.
    nullDevice->SetScreenSize({400, 800});
    Camera* camera = MakeCamera()->GetComponent<Camera>();
    Frame();  // the module tells the screen its size
    EXPECT_EQ(Screen::Width(), 400);
    EXPECT_EQ(Screen::Height(), 800);
    EXPECT_EQ(camera->PixelWidth(), 400);
    EXPECT_FLOAT_EQ(camera->Aspect(), 0.5f);

    const Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 200.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 400.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // 60 degrees of view height: at distance 10 the screen's top edge is 10 tan 30 up.
    const Vector3 top = camera->WorldToScreenPoint({0, 10.0f * std::tan(glm::radians(30.0f)), 0});
    EXPECT_NEAR(top.y, 800.0f, 1e-2f);
    const render::Ray ray = camera->ScreenPointToRay({200, 400});
    EXPECT_NEAR(ray.direction.z, 1.0f, 1e-5f);
    // The z of a screen point is its distance in front of the camera, so the round trip needs the
    // 10 given here.
    const Vector3 back = camera->ScreenToWorldPoint({300, 100, 10});
    const Vector3 again = camera->WorldToScreenPoint(back);
    EXPECT_NEAR(again.x, 300.0f, 1e-2f);
    EXPECT_NEAR(again.y, 100.0f, 1e-2f);

    // Half of the 400 pixel width leaves 200.
    camera->SetViewport({0, 0, 0.5f, 1});
    EXPECT_EQ(camera->PixelWidth(), 200);
    camera->SetProjection(render::Projection::Orthographic);
    camera->SetOrthographicSize(4.0f);
    // The orthographic size is half the view height, so a point 4 up lies on the top edge at 800
    // pixels.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 4, 0}).y, 800.0f, 1e-2f);
}

TEST_F(CameraTest, EveryEnabledCameraDrawsInDepthOrder) {
    Camera* back = MakeCamera()->GetComponent<Camera>();
    Camera* front = MakeCamera("Untagged")->GetComponent<Camera>();
    front->SetDepth(-1.0f);
    // The mask holds one bit per layer. If it were ignored, the box would be counted once for each
    // camera and give 2.
    front->SetCullingMask(1u << 4);
    MakeBox("box");
    const render::RenderStats& stats = Frame();
    EXPECT_EQ(stats.meshesVisible, 1) << "the second camera draws layer 4 only";
    EXPECT_EQ(stats.opaqueDrawCalls, 1);
    // Now both cameras look at layer 4 alone, which the box is not on, so nothing is visible.
    back->SetCullingMask(1u << 4);
    EXPECT_EQ(Frame().meshesVisible, 0);
    back->SetEnabled(false);
    front->SetEnabled(false);
    EXPECT_EQ(Frame().drawCalls, 0) << "no camera: the output is only cleared";
}

}  // namespace
}  // namespace engine::test
