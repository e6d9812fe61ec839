/*
 * Draws the inspector window in a Dear ImGui context that has no window or GPU behind it and
 * checks the text it shows. The fixture captures that text through ImGui's logging, then draws the
 * same content again inside its own window to see whether the ID and tree stacks end where they
 * began. The sample content covers a present and a missing record and a small tree with an
 * inactive object.
 */
#include "framework/DebugPanelView.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace {

// A Dear ImGui context without any backend: frames are laid out and
// tessellated on the CPU, nothing is shown.
struct ImGuiFrame : testing::Test {
    ImGuiFrame() {
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(540.0f, 960.0f);
        io.DeltaTime = 1.0f / 60.0f;
        // Stops ImGui from loading or saving window settings, so no earlier run can affect the
        // layout.
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        // Requesting the pixels builds the font atlas, which a renderer backend would normally do
        // and which must be ready before the first frame.
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    }
    ~ImGuiFrame() override { ImGui::DestroyContext(context); }

    // Draws one frame and returns the text the inspector showed.
    std::string DrawAndCapture(const DebugPanelContent& content, int openDepth) {
        ImGui::NewFrame();
        ImGui::LogToClipboard(0);  // 0: logging opens no tree node by itself
        DebugPanelView::Draw(content, openDepth);
        ImGui::LogFinish();
        // The same content in a window of the test's, to see whether it left
        // that window's ID and tree stacks balanced.
        ImGui::Begin("Host");
        ImGuiWindow* window = ImGui::GetCurrentWindow();
        const int ids = window->IDStack.Size;
        DebugPanelView::DrawContents(content, openDepth);
        // A push without its pop leaves this above zero. It has to be read before End, while the
        // window is still current.
        idStackGrowth = window->IDStack.Size - ids;
        treeDepthAfter = window->DC.TreeDepth;
        ImGui::End();
        ImGui::Render();
        drawLists = ImGui::GetDrawData()->CmdListsCount;
        // LogFinish put the captured text on the clipboard, from where it is copied into a string
        // of the test's own.
        const char* text = ImGui::GetClipboardText();
        return text ? text : "";
    }

    ImGuiContext* context = nullptr;
    // Starts at -1, so the expected 0 can only come from a real measurement.
    int idStackGrowth = -1;
    int treeDepthAfter = -1;
    int drawLists = 0;
};

DebugPanelContent SampleContent() {
    DebugPanelContent content;
    content.records.push_back({"PlayerData (PlayerData)", true, {{"levelIndex", "6"}, {"money", "120"}}});
    content.records.push_back({"GameData", false, {}});
    InspectorScene scene;
    scene.name = "main";
    scene.nodes = {
        {1, 0, "World", true, true, "Transform"},
        {2, 1, "Ground", true, true, "Transform, MeshRenderer"},
        {3, 2, "GrassPoint", true, true, "Transform"},
        {4, 1, "Factory", false, false, "Transform"},
        {5, 0, "Camera", true, true, "Transform, Camera"},
        {6, 1, "Lens", true, true, "Transform"},  // the tree ends one level down
    };
    content.scenes.push_back(scene);
    return content;
}

TEST_F(ImGuiFrame, RecordsAndTheTreeAreShownToTheOpenDepth) {
    const DebugPanelContent content = SampleContent();

    const std::string shallow = DrawAndCapture(content, 1);
    EXPECT_GT(drawLists, 0);
    for (const char* shown : {"PlayerData (PlayerData)", "levelIndex", "120", "no record", "Scene: main (6 objects)",
                              "World", "Ground", "Factory (inactive)", "Camera", "Lens", "[Transform, MeshRenderer]"})
        EXPECT_NE(shallow.find(shown), std::string::npos) << shown << " in\n" << shallow;
    // An open depth of 1 opens World at depth 0 but not Ground at depth 1, so Ground's child is
    // left out.
    EXPECT_EQ(shallow.find("GrassPoint"), std::string::npos) << "Ground starts collapsed";
    EXPECT_EQ(idStackGrowth, 0);
    EXPECT_EQ(treeDepthAfter, 0);

    // Drawn in the same context, where Ground was collapsed a frame ago, so the larger depth has
    // to take effect on later frames too.
    const std::string deep = DrawAndCapture(content, 8);
    EXPECT_NE(deep.find("GrassPoint"), std::string::npos) << deep;
    EXPECT_EQ(idStackGrowth, 0);
    EXPECT_EQ(treeDepthAfter, 0);
}

TEST_F(ImGuiFrame, EmptyContentDrawsTheWindowAlone) {
    const std::string text = DrawAndCapture(DebugPanelContent{}, 1);
    EXPECT_NE(text.find("Inspector"), std::string::npos) << text;
    EXPECT_EQ(text.find("Scene"), std::string::npos) << text;
    EXPECT_EQ(idStackGrowth, 0);
}

}  // namespace
