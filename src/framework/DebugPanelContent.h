#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the debug inspector shows, as plain data: built from the live scene
// by DebugPanel::Collect and drawn by DebugPanelView. Kept between frames
// so that refilling it reuses its storage.

// One field of a record: its registered name and its value as text.
struct InspectorField {
    std::string name;
    std::string value;
};

// A record shown by a data drawer.
struct InspectorRecord {
    // "<drawer object> (<record class>)", or the drawer object alone when the
    // drawer holds no record.
    std::string title;
    bool present = false;
    std::vector<InspectorField> fields;
};

// One scene object, in depth-first pre-order; `depth` 0 is a root.
struct InspectorNode {
    uint64_t instanceId = 0;
    int depth = 0;
    std::string name;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    // Class names of its components, comma-separated, the Transform first.
    std::string components;
};

struct InspectorScene {
    std::string name;
    std::vector<InspectorNode> nodes;
};

struct DebugPanelContent {
    std::vector<InspectorRecord> records;
    // The active scene, then the objects kept across scene loads.
    std::vector<InspectorScene> scenes;
};
