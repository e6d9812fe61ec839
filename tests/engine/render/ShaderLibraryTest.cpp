/*
 * Checks how shader files become programs: the header put before the source, the errors for bad
 * files, and real compiling and linking. The file checks run on the null device, since they need
 * no compiler; compile and link checks run on a GL context once for each API. Most tests write
 * small shaders into a scratch directory and look for the file name and line in the error, so the
 * line layout of the texts below matters.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/GlTestContext.h"
#include "support/ScratchDir.h"
#include "engine/render/NullDevice.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/ShaderSource.h"

using verdant::test::GlTestContext;
using verdant::test::ScratchDir;

namespace engine::render {
namespace {

// Neither text has a version line, because the header is added when the source is completed.
constexpr const char* kVert = R"(layout(location = 0) in vec3 a_Position;
out vec3 v_Position;
void main() { v_Position = a_Position; gl_Position = vec4(a_Position, 1.0); }
)";
// Three lines ending in a newline. The tests below count lines from that, so adding a line here
// shifts the numbers they expect.
constexpr const char* kFrag = R"(in vec3 v_Position;
out vec4 o_Color;
void main() { o_Color = vec4(v_Position, 1.0); }
)";

TEST(ShaderSource, VersionLineFitsTheDialectAndLinesCountFromTheFile) {
    const std::string desktop = ShaderSource::Complete(ShaderDialect::Glsl330, ShaderStage::Fragment, "void main() {}");
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the header. GLSL requires the version line to come first.
    EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u);
    const std::string es = ShaderSource::Complete(ShaderDialect::GlslEs300, ShaderStage::Fragment, "void main() {}");
    EXPECT_EQ(es.rfind("#version 300 es\nprecision highp float;\n", 0), 0u);
    for (const std::string& s : {desktop, es}) {
        // The line directive sits right before the source, so compiler messages count from the
        // file's first line and not from the added header.
        EXPECT_NE(s.find("#line 1\nvoid main() {}\n"), std::string::npos) << s;
    }
}

TEST(ShaderLibrary, FileProblemsNameTheFile) {
    verdant::test::ScratchDir dir;
    NullDevice device;
    ShaderLibrary shaders(device, dir.Path());

    auto missing = shaders.Load("Nowhere");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Error().find((dir.Path() / "Nowhere.vert").string()), std::string::npos) << missing.Error();

    dir.Write("Versioned.vert", fmt::format("\n#version 330 core\n{}", kVert));
    dir.Write("Versioned.frag", kFrag);
    auto versioned = shaders.Load("Versioned");
    ASSERT_FALSE(versioned);
    EXPECT_NE(versioned.Error().find("Versioned.vert:2"), std::string::npos) << versioned.Error();

    dir.Write("BadDefault.vert", kVert);
    dir.Write("BadDefault.frag", fmt::format("{}\n// @default _Color one\n", kFrag));
    auto badDefault = shaders.Load("BadDefault");
    ASSERT_FALSE(badDefault);
    EXPECT_NE(badDefault.Error().find("BadDefault.frag:5"), std::string::npos) << badDefault.Error();

    dir.Write("Fine.vert", kVert);
    dir.Write("Fine.frag", fmt::format("{}// @default _Color 1 0.5 0 1\n", kFrag));
    auto fine = shaders.Load("Fine");
    ASSERT_TRUE(fine) << fine.Error();
    const PropertyValue* d = fine.Value()->FindDefault(PropertyId::Of("_Color"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->vector, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(shaders.Find("Fine"), fine.Value()) << "loaded once, kept by name";
    // Loading again returns the same shader object, not a second build.
    EXPECT_EQ(shaders.Load("Fine").Value(), fine.Value());
}

class ShaderLibraryGl : public ::testing::TestWithParam<GlApi> {};

TEST_P(ShaderLibraryGl, CompileErrorNamesTheFileTheLineAndCarriesTheLog) {
    verdant::test::GlTestContext gl(GetParam());
    ASSERT_TRUE(gl.Ok());
    verdant::test::ScratchDir dir;
    ShaderLibrary shaders(*gl.device, dir.Path());
    dir.Write("Broken.vert", kVert);
    dir.Write("Broken.frag",
              "in vec3 v_Position;\nout vec4 o_Color;\nvoid main() { o_Color = vec4(v_Position, 1.0) }\n");
    auto broken = shaders.Load("Broken");
    ASSERT_FALSE(broken);
    const std::string& e = broken.Error();
    EXPECT_NE(e.find((dir.Path() / "Broken.frag").string()), std::string::npos) << e;
    EXPECT_NE(e.find("failed to compile"), std::string::npos) << e;
    // Mesa writes "0:3(12)", ANGLE (the browser's) "0:3:".
    EXPECT_TRUE(e.find("0:3(") != std::string::npos || e.find("0:3:") != std::string::npos)
        << "the log's line is the file's line: " << e;
    EXPECT_NE(e.find("error"), std::string::npos) << e;
    // A failed compile must be reported through the result and leave no GL error behind for later
    // checks.
    EXPECT_EQ(gl.device->CheckErrors("compile"), 0);
}

TEST_P(ShaderLibraryGl, LinkErrorNamesBothFiles) {
    verdant::test::GlTestContext gl(GetParam());
    ASSERT_TRUE(gl.Ok());
    verdant::test::ScratchDir dir;
    ShaderLibrary shaders(*gl.device, dir.Path());
    dir.Write("Mismatch.vert", kVert);
    // Each stage compiles on its own; only the link finds a vec3 output feeding a vec4 input. That
    // is why the error has to name both files.
    dir.Write("Mismatch.frag", "in vec4 v_Position;\nout vec4 o_Color;\nvoid main() { o_Color = v_Position; }\n");
    auto mismatch = shaders.Load("Mismatch");
    ASSERT_FALSE(mismatch);
    const std::string& e = mismatch.Error();
    EXPECT_NE(e.find("Mismatch.vert"), std::string::npos) << e;
    EXPECT_NE(e.find("Mismatch.frag"), std::string::npos) << e;
    EXPECT_NE(e.find("failed to link"), std::string::npos) << e;
}

TEST_P(ShaderLibraryGl, EveryShippedShaderBuilds) {
    verdant::test::GlTestContext gl(GetParam());
    ASSERT_TRUE(gl.Ok());
    ShaderLibrary shaders(*gl.device);
    // Lit and Unlit share one vertex file, so the file names are given separately from the
    // shader's name.
    for (const auto& [name, vert, frag] :
         {std::tuple{"Lit", "Mesh.vert", "Lit.frag"}, std::tuple{"Unlit", "Mesh.vert", "Unlit.frag"},
          std::tuple{"Quad", "Quad.vert", "Quad.frag"}}) {
        auto s = shaders.Load(name, vert, frag);
        EXPECT_TRUE(s) << s.Error();
    }
}

INSTANTIATE_TEST_SUITE_P(Apis, ShaderLibraryGl, ::testing::Values(GlApi::Desktop33Core, GlApi::Es30),
                         [](const ::testing::TestParamInfo<GlApi>& p) {
                             return p.param == GlApi::Es30 ? "Es30" : "Gl33";
                         });

}  // namespace
}  // namespace engine::render
