#pragma once

#include "framework/DebugPanelContent.h"

// Draws the inspector's content as one Dear ImGui window, "Inspector":
// a section per record (a field / value table) and a section per scene (the
// object tree, inactive objects greyed, components beside each name).
// Read-only: nothing in it edits the game. Call between ImGui::NewFrame and
// ImGui::Render; needs an ImGui context but no graphics backend.
class DebugPanelView {
public:
    // Tree levels shallower than `openDepth` start expanded.
    static void Draw(const DebugPanelContent& content, int openDepth = 1);
    // The same content inside the current window; leaves the window's ID
    // and tree stacks as it found them.
    static void DrawContents(const DebugPanelContent& content, int openDepth = 1);

private:
    static void DrawRecord(const InspectorRecord& record);
    static void DrawTree(const InspectorScene& scene, int openDepth);
};
