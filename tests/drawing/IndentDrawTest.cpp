// The ground mask on the null device: the stamp rectangle and its rounding,
// stamp recreation, the actor's switch, the sub-rectangle copy and the
// snapshot slot.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "support/ParamName.h"

#include "support/DrawingFixture.h"
#include "engine/input/InputState.h"
#include "engine/log/LogCapture.h"
#include "framework/DebugOverlay.h"
#include "engine/render/Material.h"
#include "engine/render/PropertyId.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Shader.h"

namespace verdant::test {
namespace {

using engine::render::NullDevice;
using engine::render::PropertyId;

std::unique_ptr<NullDevice> Null() { return std::make_unique<NullDevice>(glm::ivec2(64, 64)); }

// Reads back what the last drawn stamp handed its material: x and y are the rectangle's lower left
// corner, z and w its size, all as fractions of the mask.
glm::vec4 SourceCoords(const IndentDraw& surface) {
    return surface.StampMaterial()->GetVector(PropertyId::Of("_SourceTexCoords"));
}

// Each comparison adds 0 or 1, so this counts the Info lines whose whole text matches; a longer
// line that merely contains the text does not count.
int InfoLinesEqualTo(const engine::LogCapture& log, const std::string& text) {
    int n = 0;
    for (const engine::LogLine& line : log.Lines()) n += line.level == engine::LogLevel::Info && line.text == text;
    return n;
}

// A 512 pixel mask keeps the expected fractions exact in float, since 512 is a power of two.
class IndentDrawTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test goes on to use a scene that
    // did not come up.
    void SetUp() override { ASSERT_TRUE(scene.Ok()); }
    DrawingScene scene{std::make_unique<NullDevice>(glm::ivec2(64, 64)), 512};
};

// Texture coordinate 0.5 on 512 pixels puts the centre at 256, and half the width of 32 puts the
// left side at 240.
TEST_F(IndentDrawTest, CentreHitStampsCentredAtTheMaskCentre) {
    IndentDraw& s = *scene.surface;
    s.stWidth = 32;
    s.CreateStumpTex();
    engine::RaycastHit hit;
    hit.collider = scene.ground->GetComponent<engine::Collider>();
    hit.textureCoord = {0.5f, 0.5f};
    s.IndentAt(hit);
    // Top-left (240, 240) in the top-down space: bottom-up the rectangle is 240..272 too.
    const glm::vec4 c = SourceCoords(s);
    EXPECT_FLOAT_EQ(c.x, 240.0f / 512.0f);
    // DrawAt's rectangle is laid out from the top, while v counts from the bottom: 1 - 240/512 -
    // 32/512 is 240/512 again, because a centred square is its own mirror image.
    EXPECT_FLOAT_EQ(c.y, 1.0f - 240.0f / 512.0f - 32.0f / 512.0f);
    EXPECT_FLOAT_EQ(c.z, 32.0f / 512.0f);
    EXPECT_FLOAT_EQ(c.w, 32.0f / 512.0f);
    const engine::render::Image mask = scene.Mask();
    EXPECT_EQ(mask.Texel(256, 256)[0], 255);
    // Texel 241 has its middle 14.5 pixels left of the centre, inside the radius of 16. At (241,
    // 241) the distance is 14.5 * 1.414, about 20.5, which is outside.
    EXPECT_EQ(mask.Texel(241, 256)[0], 255) << "the disc reaches the square's side";
    EXPECT_EQ(mask.Texel(241, 241)[0], 0) << "the square's corner is outside the disc";
    EXPECT_EQ(mask.Texel(238, 256)[0], 0) << "nothing left of the rectangle";
    // The disc's area is about 804 pixels; the tolerance takes up the rim, where partly covered
    // pixels count as marked or not.
    EXPECT_NEAR(CountMarked(mask), 3.14159 * 16 * 16, 40.0);
}

// An off-centre stamp tells the two vertical directions apart. The left side is 100 - 16 = 84, and
// 84/512 = 0.1640625; the lower side is 400 - 16 = 384, and 384/512 = 0.75.
TEST_F(IndentDrawTest, TheSpecimenRectangleGivesItsTextureCoordinates) {
    IndentDraw& s = *scene.surface;
    s.stWidth = 32;
    s.CreateStumpTex();
    s.DrawAt(100.0f, 400.0f, 1.0f);
    const glm::vec4 c = SourceCoords(s);
    EXPECT_FLOAT_EQ(c.x, 0.1640625f);
    EXPECT_FLOAT_EQ(c.y, 0.75f);
    EXPECT_FLOAT_EQ(c.z, 0.0625f);
    EXPECT_FLOAT_EQ(c.w, 0.0625f);
    const engine::render::Image mask = scene.Mask();
    EXPECT_EQ(mask.Texel(100, 400)[0], 255) << "rows run bottom-up like v";
    // Row 112 is where the stamp would land if y were flipped once too often or once too few.
    EXPECT_EQ(mask.Texel(100, 512 - 400)[0], 0);
}

// One centre coordinate and the left side it must give once the centre is rounded to a whole
// pixel.
struct RoundingCase {
    const char* name;
    float x;
    float expectedLeft;  // rx - sw / 2 with sw = 8
};

// Takes the scene from IndentDrawTest and the case from gtest, so each case runs on a fresh mask.
class IndentDrawRounding : public IndentDrawTest, public ::testing::WithParamInterface<RoundingCase> {};

TEST_P(IndentDrawRounding, HalvesGoToTheEvenNeighbour) {
    IndentDraw& s = *scene.surface;
    s.stWidth = 8;
    s.CreateStumpTex();
    s.DrawAt(GetParam().x, 100.0f, 0.0f);
    // Multiplying by the mask width turns the fraction back into pixels. The left side may be
    // negative, as clipping does not alter the coordinates given to the material.
    EXPECT_FLOAT_EQ(SourceCoords(s).x * 512.0f, GetParam().expectedLeft);
}

// Rounding halves away from zero would turn 2.5 into 3 and give -1 instead of -2. The cases at
// 10.49 and 10.51 pin that other fractions go to the nearest pixel, 10 and 11, less 4.
INSTANTIATE_TEST_SUITE_P(Cases, IndentDrawRounding,
                         ::testing::Values(RoundingCase{"TwoAndAHalfIsTwo", 2.5f, -2.0f},
                                           RoundingCase{"ThreeAndAHalfIsFour", 3.5f, 0.0f},
                                           RoundingCase{"MinusTwoAndAHalfIsMinusTwo", -2.5f, -6.0f},
                                           RoundingCase{"JustBelowHalfGoesDown", 10.49f, 6.0f},
                                           RoundingCase{"JustAboveHalfGoesUp", 10.51f, 7.0f},
                                           RoundingCase{"WholeStaysPut", 7.0f, 3.0f}),
                         verdant::test::ParamName{});

// The lower side lies at 0 - 16, so the expected y is -16/512: the rectangle is passed on
// unclipped and the part below row 0 is dropped when drawing.
TEST_F(IndentDrawTest, BottomEdgeHitClipsTheLowerHalf) {
    IndentDraw& s = *scene.surface;
    s.stWidth = 32;
    s.CreateStumpTex();
    engine::RaycastHit hit;
    hit.collider = scene.ground->GetComponent<engine::Collider>();
    hit.textureCoord = {0.5f, 0.0f};
    s.IndentAt(hit);
    // Centre at top-down y = H: the rectangle's top is H - 16.
    EXPECT_FLOAT_EQ(SourceCoords(s).y, 1.0f - (512.0f - 16.0f) / 512.0f - 32.0f / 512.0f);
    const engine::render::Image mask = scene.Mask();
    EXPECT_EQ(mask.Texel(256, 0)[0], 255);
    EXPECT_GT(mask.Texel(256, 14)[0], 127) << "the rim is one pixel of soft coverage";
    EXPECT_EQ(mask.Texel(256, 17)[0], 0);
    // Half of the disc's 804 pixels is about 402.
    EXPECT_NEAR(CountMarked(mask), 3.14159 * 16 * 16 / 2, 30.0) << "only the upper half lands";
}

// The first rectangle spans x -54 to -46, the second y 596 to 604, so neither touches the 512
// pixel mask.
TEST_F(IndentDrawTest, WhollyOutsideStampChangesNothing) {
    IndentDraw& s = *scene.surface;
    s.stWidth = 8;
    s.CreateStumpTex();
    s.DrawAt(-50.0f, 20.0f, 0.0f);
    s.DrawAt(20.0f, 600.0f, 0.0f);
    EXPECT_EQ(CountMarked(scene.Mask()), 0);
}

// The texture coordinate is valid and would mark the centre, so the collider's owner is the one
// reason left for IndentAt to drop the hit.
TEST_F(IndentDrawTest, HitOnAnotherObjectIsIgnored) {
    IndentDraw& s = *scene.surface;
    s.stWidth = 8;
    s.CreateStumpTex();
    engine::GameObject* other = engine::CreateGameObject("Other");
    auto* collider = other->AddComponent<engine::MeshCollider>();
    engine::RaycastHit hit;
    hit.collider = collider;
    hit.textureCoord = {0.5f, 0.5f};
    s.IndentAt(hit);
    EXPECT_EQ(CountMarked(scene.Mask()), 0);
}

// With width 16 the first rectangle spans x 92 to 108 and the second 100 to 116. Texel 94 belongs
// to the first alone and 114 to the second alone.
TEST_F(IndentDrawTest, StampsKeepWhatWasMarkedBefore) {
    IndentDraw& s = *scene.surface;
    s.stWidth = 16;
    s.CreateStumpTex();
    s.DrawAt(100.0f, 100.0f, 0.0f);
    const int one = CountMarked(scene.Mask());
    s.DrawAt(108.0f, 100.0f, 0.0f);  // overlaps the first
    const engine::render::Image mask = scene.Mask();
    EXPECT_EQ(mask.Texel(94, 100)[0], 255) << "the first disc's left edge survives the second";
    EXPECT_EQ(mask.Texel(114, 100)[0], 255);
    EXPECT_GT(CountMarked(mask), one);
    EXPECT_LT(CountMarked(mask), 2 * one) << "the overlap is counted once";
}

// Each stamp first copies its own rectangle of the mask into the auxiliary target and then draws
// over it, so the auxiliary target shows the state just before the stamp.
TEST_F(IndentDrawTest, OnlyTheStampRectangleIsCopiedIntoTheAuxiliaryTarget) {
    IndentDraw& s = *scene.surface;
    s.stWidth = 16;
    s.CreateStumpTex();
    s.DrawAt(50.0f, 50.0f, 0.0f);
    s.DrawAt(300.0f, 300.0f, 0.0f);
    // The copy taken before the second stamp holds the first only if the
    // whole mask was copied.
    const engine::render::Image aux = scene.Read(s.auxTexture);
    EXPECT_EQ(aux.Texel(50, 50)[0], 0);
    EXPECT_EQ(CountMarked(aux), 0) << "the second stamp's rectangle was still empty";
    // This rectangle spans x 296 to 312 and overlaps the second one's 292 to 308, so its copy
    // picks up part of that disc but still nothing from around (50, 50).
    s.DrawAt(304.0f, 300.0f, 0.0f);
    EXPECT_GT(CountMarked(scene.Read(s.auxTexture)), 0) << "the overlapped part of the second disc is in the copy";
    EXPECT_EQ(scene.Read(s.auxTexture).Texel(50, 50)[0], 0);
}

// The first stamp comes before SaveRT and the second after it, so LoadRT must bring back one and
// drop the other.
TEST_F(IndentDrawTest, SnapshotSaveAndLoadRestoreTheMask) {
    IndentDraw& s = *scene.surface;
    s.stWidth = 16;
    s.CreateStumpTex();
    s.DrawAt(100.0f, 100.0f, 0.0f);
    s.SaveRT();
    s.DrawAt(300.0f, 300.0f, 0.0f);
    ASSERT_EQ(scene.Mask().Texel(300, 300)[0], 255);
    s.LoadRT();
    const engine::render::Image mask = scene.Mask();
    EXPECT_EQ(mask.Texel(300, 300)[0], 0) << "what came after the snapshot is gone";
    EXPECT_EQ(mask.Texel(100, 100)[0], 255);
}

// Without a SaveRT call the slot already holds the mask from start-up, so an early load has
// something defined to restore.
TEST_F(IndentDrawTest, LoadingBeforeAnySaveRestoresTheMaskAsItWasMade) {
    IndentDraw& s = *scene.surface;
    s.stWidth = 16;
    s.CreateStumpTex();
    const int marked = CountMarked(scene.Mask());
    s.DrawAt(300.0f, 300.0f, 0.0f);
    ASSERT_GT(CountMarked(scene.Mask()), marked);
    s.LoadRT();
    EXPECT_EQ(CountMarked(scene.Mask()), marked);
    // A press on the last pressed pixel is normally skipped. LoadRT has to forget that pixel, or
    // this stamp would leave no mark.
    s.DrawAt(300.0f, 300.0f, 0.0f);
    EXPECT_GT(CountMarked(scene.Mask()), marked) << "the same spot presses again after the load";
}

// Step runs the component with the inspector closed, while the direct calls to
// HandleDevelopmentKeys pass true to act as if it were open. W stays held from the closed part
// into the first direct call.
TEST_F(IndentDrawTest, SnapshotKeysActOnlyWhileTheInspectorIsOpen) {
    IndentDraw& s = *scene.surface;
    s.stWidth = 16;
    s.CreateStumpTex();
    engine::InputState& input = engine::InputState::Current();
    ASSERT_FALSE(DebugOverlay::IsOpen()) << "no inspector in a headless test";

    s.DrawAt(100.0f, 100.0f, 0.0f);
    input.PressKey(engine::Key::Space);
    scene.Step();  // the inspector is closed: space does not save
    input.ReleaseKey(engine::Key::Space);
    s.DrawAt(300.0f, 300.0f, 0.0f);
    input.PressKey(engine::Key::W);
    scene.Step();  // W steers the vehicle; it must not load the snapshot
    EXPECT_EQ(scene.Mask().Texel(300, 300)[0], 255) << "holding W kept the grass laid";
    EXPECT_EQ(scene.Mask().Texel(100, 100)[0], 255);

    s.HandleDevelopmentKeys(true);  // open, W held: the empty snapshot of start-up comes back
    EXPECT_EQ(CountMarked(scene.Mask()), 0);
    input.ReleaseKey(engine::Key::W);

    // The load also took this stamp away, so it is pressed again to give the next save something
    // to keep.
    s.DrawAt(100.0f, 100.0f, 0.0f);
    input.PressKey(engine::Key::Space);
    s.HandleDevelopmentKeys(true);
    input.ReleaseKey(engine::Key::Space);
    s.DrawAt(300.0f, 300.0f, 0.0f);
    input.PressKey(engine::Key::W);
    s.HandleDevelopmentKeys(true);
    input.ReleaseKey(engine::Key::W);
    EXPECT_EQ(scene.Mask().Texel(300, 300)[0], 0) << "W loaded the snapshot space saved";
    EXPECT_EQ(scene.Mask().Texel(100, 100)[0], 255);

    // The slot holds a mask without this stamp. Loading before saving would wipe it, so its
    // survival shows the order inside the handler.
    s.DrawAt(300.0f, 300.0f, 0.0f);
    input.PressKey(engine::Key::Space);
    input.PressKey(engine::Key::W);
    s.HandleDevelopmentKeys(true);
    input.ReleaseAll();
    EXPECT_EQ(scene.Mask().Texel(300, 300)[0], 255) << "both held: saved first, so the load changes nothing";
}

// A width of 0 must pass through both the stamp's creation and the draw without marking even the
// centre pixel.
TEST_F(IndentDrawTest, AZeroWidthStampMarksNothing) {
    IndentDraw& s = *scene.surface;
    s.stWidth = 0;
    s.CreateStumpTex();
    s.DrawAt(100.0f, 100.0f, 0.0f);
    EXPECT_EQ(CountMarked(scene.Mask()), 0);
}

// The whole-quad twin of the stamp writes what the per-fragment twin writes:
// odd and even widths, halves, clipped edges, and discs over earlier ones.
TEST_F(IndentDrawTest, TheWholeQuadStampWritesWhatTheFragmentTwinWrites) {
    IndentDraw& s = *scene.surface;
    struct Press {
        int width;
        float x, y;
    };
    const Press presses[] = {{16, 100.0f, 100.0f}, {16, 107.5f, 100.0f}, {33, 250.3f, 260.7f}, {1, 40.0f, 40.0f},
                             {24, 3.0f, 500.0f},   {24, 509.5f, 2.5f},   {7, 300.5f, 300.5f},  {12, 305.0f, 298.0f}};
    // Starts from an empty mask and remakes the stamp for every press, so both passes go through
    // the same steps and differ only in how the shader fills the quad.
    const auto pressAll = [&] {
        s.ResetMask();
        for (const Press& p : presses) {
            s.stWidth = p.width;
            s.CreateStumpTex();
            s.DrawAt(p.x, p.y, 0.0f);
        }
        return scene.Mask();
    };
    const engine::render::Image whole = pressAll();
    const std::shared_ptr<engine::render::Shader> shader = scene.module->Shaders().Find("IndentStamp");
    ASSERT_NE(shader, nullptr);
    ASSERT_NE(shader->GetCpuQuadFill(), nullptr);
    // The fill is kept and put back because the shader belongs to the scene's module; with it set
    // to null the device has to shade each fragment.
    const engine::render::Shader::CpuQuadFill fill = shader->GetCpuQuadFill();
    shader->SetCpuQuadFill(nullptr);
    const engine::render::Image perFragment = pressAll();
    shader->SetCpuQuadFill(fill);
    int differing = 0;
    for (int y = 0; y < whole.Height(); ++y)
        for (int x = 0; x < whole.Width(); ++x) differing += whole.Texel(x, y)[0] != perFragment.Texel(x, y)[0];
    // Both paths run on the CPU, so they must agree to the exact grey level.
    EXPECT_EQ(differing, 0);
    // Two empty masks would agree as well. The 33 pixel disc covers only about 855, so other
    // stamps must have landed too.
    EXPECT_GT(CountMarked(whole), 1000);
}

// A press on the pixel of the last one is skipped; one after the mask was
// rewritten as a whole is not.
TEST_F(IndentDrawTest, APressWhereTheLastOneWasMarksAgainAfterTheMaskWasReset) {
    IndentDraw& s = *scene.surface;
    s.stWidth = 16;
    s.CreateStumpTex();
    s.DrawAt(100.0f, 100.0f, 0.0f);
    // A repeated stamp would leave the mask looking the same, so the skip shows in the number of
    // draw calls.
    const int draws = scene.Device().Stats().drawCalls;
    // (100.2, 99.9) rounds to (100, 100): the comparison is between rounded centres, not the given
    // coordinates.
    s.DrawAt(100.2f, 99.9f, 0.0f);
    EXPECT_EQ(scene.Device().Stats().drawCalls, draws) << "the same pixel: nothing to press";
    s.ResetMask();
    ASSERT_EQ(CountMarked(scene.Mask()), 0);
    s.DrawAt(100.0f, 100.0f, 0.0f);
    EXPECT_GT(CountMarked(scene.Mask()), 0) << "pressed again on the reset mask";
    // ResetMask and LoadRT both rewrite the whole mask, and each must clear the remembered press;
    // the second half repeats the check for LoadRT.
    s.ResetMask();
    s.SaveRT();  // a bare snapshot
    s.DrawAt(100.0f, 100.0f, 0.0f);
    s.LoadRT();
    ASSERT_EQ(CountMarked(scene.Mask()), 0);
    s.DrawAt(100.0f, 100.0f, 0.0f);
    EXPECT_GT(CountMarked(scene.Mask()), 0) << "pressed again on the loaded snapshot";
}

// With no render module there is nowhere to make a mask, yet making the stamp and drawing must
// still be harmless calls.
TEST(IndentDrawLifecycle, NoStampBeforeTheMaskExists) {
    engine::Engine engine;
    engine::GameObject* ground = engine::CreateGameObject("Ground");
    auto* s = ground->AddComponent<IndentDraw>();
    s->stWidth = 8;
    s->CreateStumpTex();
    s->DrawAt(10.0f, 10.0f, 0.0f);  // no render module, no mask: ignored
    EXPECT_FALSE(s->HasMask());
    engine.Shutdown();
}

// No frame runs here, so the registration has to happen while the component is being added, and
// the controller must exist by then.
TEST(IndentDrawLifecycle, RegistersWithTheControllerWhenCreated) {
    engine::Engine engine;
    auto* controller = engine::CreateGameObject("GrassController")->AddComponent<GrassController>();
    auto* s = engine::CreateGameObject("Ground")->AddComponent<IndentDraw>();
    EXPECT_EQ(controller->GetIndentDraw(), s) << "before any start-up";
    engine.Shutdown();
}

// --- through the actor ---

class IndentActorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scene.Ok()); }
    // The plane is 10 units wide, so on this 64 pixel mask one unit is 6.4 pixels and the default
    // stamp of 8 pixels is 1.25 units.
    DrawingScene scene{Null(), 64};
};

// An empty mask alone could also mean a missed ray; the width still being 0 shows that the actor
// never got as far as asking for a stamp.
TEST_F(IndentActorTest, CanDrawOffCastsNoRayAndLeavesTheMask) {
    ASSERT_FALSE(scene.actor->canDraw) << "drawing starts off";
    scene.Step(5);
    EXPECT_EQ(CountMarked(scene.Mask()), 0);
    EXPECT_EQ(scene.surface->stWidth, 0) << "no stamp was asked for";
}

TEST_F(IndentActorTest, CanDrawOnStampsUnderTheVehicleEveryStep) {
    scene.controller->SetCanDrawStatus(true);
    scene.Step();
    const engine::render::Image mask = scene.Mask();
    EXPECT_EQ(mask.Texel(32, 32)[0], 255) << "the vehicle stands over the plane's centre";
    // 2.5 / 10 + 0.5 = 0.75 gives column 48 of 64, and -2.5 gives v 0.25, row 16.
    scene.player->GetTransform()->SetPosition({2.5f, 0.0f, -2.5f});  // u 0.75, v 0.25
    scene.Step();
    EXPECT_EQ(scene.Mask().Texel(48, 16)[0], 255);
    scene.controller->SetCanDrawStatus(false);
    // The vehicle moves to a spot not yet marked, where any stamp would raise the count.
    scene.player->GetTransform()->SetPosition({-2.5f, 0.0f, 2.5f});
    const int before = CountMarked(scene.Mask());
    scene.Step(3);
    EXPECT_EQ(CountMarked(scene.Mask()), before);
}

// Making the stamp logs its width, so a single "8" after four steps means that an unchanged width
// does not remake it.
TEST_F(IndentActorTest, SameWidthMakesTheStampOnceAndLogsItOnce) {
    engine::LogCapture log;
    scene.controller->SetCanDrawStatus(true);
    scene.Step(4);
    EXPECT_EQ(InfoLinesEqualTo(log, "8"), 1);
    EXPECT_EQ(scene.surface->stWidth, 8);
}

// False picks the live width, 8 * 1.5 = 12, and true the default 8. The four calls ask for 12, 8,
// 8, 12, and the repeated 8 makes no new stamp. DrawInPosition works here although canDraw is off,
// since the switch is not consulted on a direct call.
TEST_F(IndentActorTest, RebuildAlternatesBetweenDefaultAndLiveWidths) {
    scene.controller->UpdateSettings(1.5f);  // live 12, default 8
    engine::LogCapture log;
    scene.actor->DrawInPosition({0.0f, 1.0f, 0.0f}, false);
    EXPECT_EQ(scene.surface->stWidth, 12);
    scene.actor->DrawInPosition({1.0f, 1.0f, 0.0f}, true);
    EXPECT_EQ(scene.surface->stWidth, 8);
    scene.actor->DrawInPosition({2.0f, 1.0f, 0.0f}, true);
    scene.actor->DrawInPosition({0.0f, 1.0f, 1.0f}, false);
    EXPECT_EQ(scene.surface->stWidth, 12);
    std::vector<std::string> widths;
    for (const engine::LogLine& line : log.Lines()) {
        if (line.text == "8" || line.text == "12") widths.push_back(line.text);
    }
    EXPECT_EQ(widths, (std::vector<std::string>{"12", "8", "12"}));
}

// The first ray starts 11 units up and reaches 10; the second starts at x = 20, past the plane's
// edge at 5. The stamp is made only after a hit, so the width stays 0.
TEST_F(IndentActorTest, NothingBelowDrawsNothing) {
    engine::LogCapture log;
    scene.actor->DrawInPosition({0.0f, 11.0f, 0.0f}, false);  // ground beyond the 10 units
    scene.actor->DrawInPosition({20.0f, 1.0f, 0.0f}, false);  // off the plane
    EXPECT_EQ(CountMarked(scene.Mask()), 0);
    EXPECT_EQ(scene.surface->stWidth, 0);
}

// A set bit lets the ray hit that layer. The first mask has every bit but the ground's, the second
// has the ground's alone.
TEST_F(IndentActorTest, TheLayerMaskFiltersTheRay) {
    scene.ground->SetLayer(4);
    scene.Step();
    scene.actor->mask = ~(1u << 4);
    scene.actor->DrawInPosition({0.0f, 1.0f, 0.0f}, false);
    EXPECT_EQ(CountMarked(scene.Mask()), 0);
    scene.actor->mask = 1u << 4;
    scene.actor->DrawInPosition({0.0f, 1.0f, 0.0f}, false);
    EXPECT_GT(CountMarked(scene.Mask()), 0);
}

}  // namespace
}  // namespace verdant::test
