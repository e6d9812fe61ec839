#pragma once

#include <vector>

#include "framework/DebugPanelContent.h"

namespace engine {
class Object;
}

// A scene component that shows a live record in the debug inspector.
class IDataDrawer {
public:
    virtual ~IDataDrawer() = default;

    // The record shown; null when none is set (or it is gone).
    virtual engine::Object* DrawnData() const = 0;

    // The rows the inspector shows for the record (which is not null),
    // read-only: by default its registered fields (DebugPanel::DescribeFields).
    // Refills `into`, reusing its storage.
    virtual void DescribeData(std::vector<InspectorField>& into) const;
};
