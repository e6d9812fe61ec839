#pragma once

#include "engine/scene/Component.h"

// The map zone: the map window opens while the vehicle stands in its trigger volume.
// The loading system finds it by class and hands it to GameData.
class MapComponent : public engine::Component {
    VERDANT_OBJECT(MapComponent, engine::Component)

    MapComponent() = default;
    MapComponent(const MapComponent& other) = default;
};
