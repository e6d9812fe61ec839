#pragma once

namespace engine {
class Object;
}

// A scene component that shows a live record in the debug inspector.
class IDataDrawer {
public:
    virtual ~IDataDrawer() = default;

    // The record shown; null when none is set (or it is gone).
    virtual engine::Object* DrawnData() const = 0;
};
