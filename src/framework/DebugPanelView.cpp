/*
 * Issues the ImGui calls for the inspector from content that is already collected, keeping no
 * state of its own between frames. Draw opens the window, and DrawContents goes through the
 * records and then the scenes. DrawRecord emits a two-column table, while DrawTree rebuilds a
 * nested tree from the flat node list and must match each level it opens with one pop.
 */
#include "framework/DebugPanelView.h"

#include <imgui.h>

#include <cstdint>
#include <limits>

void DebugPanelView::Draw(const DebugPanelContent& content, int openDepth) {
    ImGui::SetNextWindowPos(ImVec2(8.0f, 8.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420.0f, 560.0f), ImGuiCond_FirstUseEver);
    // Begin returns false for a collapsed window, yet End is still required, so only the contents
    // are conditional.
    if (ImGui::Begin("Inspector")) DrawContents(content, openDepth);
    ImGui::End();
}

void DebugPanelView::DrawContents(const DebugPanelContent& content, int openDepth) {
    // One counter runs through both loops, so sections with equal titles, and the scene headers
    // that all use the ID "scene", fold independently.
    int id = 0;
    for (const InspectorRecord& record : content.records) {
        ImGui::PushID(id++);
        DrawRecord(record);
        ImGui::PopID();
    }
    for (const InspectorScene& scene : content.scenes) {
        ImGui::PushID(id++);
        DrawTree(scene, openDepth);
        ImGui::PopID();
    }
}

void DebugPanelView::DrawRecord(const InspectorRecord& record) {
    if (!ImGui::CollapsingHeader(record.title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) return;
    if (!record.present) {
        ImGui::TextDisabled("no record");
        return;
    }
    // EndTable may be called only after BeginTable returned true, hence the early return.
    if (!ImGui::BeginTable("fields", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV)) return;
    for (const InspectorField& field : record.fields) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(field.name.c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(field.value.c_str());
    }
    ImGui::EndTable();
}

void DebugPanelView::DrawTree(const InspectorScene& scene, int openDepth) {
    // The CollapsingHeader flag implies no tree push, so an open header needs no TreePop. The
    // fixed ID keeps the fold state when the object count in the label changes.
    if (!ImGui::TreeNodeEx("scene", ImGuiTreeNodeFlags_CollapsingHeader | ImGuiTreeNodeFlags_DefaultOpen,
                           "Scene: %s (%d objects)", scene.name.c_str(), static_cast<int>(scene.nodes.size())))
        return;
    // The nodes are a pre-order list with depths: `pushed` tree levels are
    // open, and the subtree under a collapsed node is skipped.
    int pushed = 0;
    int skipDeeperThan = std::numeric_limits<int>::max();
    const size_t count = scene.nodes.size();
    for (size_t i = 0; i < count; ++i) {
        const InspectorNode& node = scene.nodes[i];
        // With depths 0, 1, 2, 1 and the second node collapsed, the limit is 1: the node at depth
        // 2 is skipped and the next one at depth 1 ends the skipping.
        if (node.depth > skipDeeperThan) continue;
        skipDeeperThan = std::numeric_limits<int>::max();
        // With levels 0 and 1 open, `pushed` is 2: a node at depth 1 pops once, a new root twice.
        while (pushed > node.depth) {
            ImGui::TreePop();
            --pushed;
        }
        // In pre-order a first child directly follows its parent, so a next node that is no deeper
        // means no children. Leaves push no level and stay out of `pushed`.
        const bool leaf = i + 1 == count || scene.nodes[i + 1].depth <= node.depth;
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_SpanAvailWidth;
        if (leaf) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
        if (node.depth < openDepth) flags |= ImGuiTreeNodeFlags_DefaultOpen;
        if (!node.activeInHierarchy)
            ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        // The instance id serves as ImGui's ID, which keeps objects of the same name apart.
        const bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<uintptr_t>(node.instanceId)), flags,
                                            "%s%s", node.name.c_str(), node.activeSelf ? "" : " (inactive)");
        if (!node.activeInHierarchy) ImGui::PopStyleColor();
        ImGui::SameLine();
        ImGui::TextDisabled("[%s]", node.components.c_str());
        if (!leaf) {
            if (open)
                ++pushed;
            else
                skipDeeperThan = node.depth;
        }
    }
    while (pushed > 0) {
        ImGui::TreePop();
        --pushed;
    }
}
