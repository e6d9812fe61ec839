#pragma once

#include "engine/scene/Component.h"

// Debug aid: at start-up (order 600, after Bootstrap) it creates two child
// objects, "PlayerData" with a PlayerDataDrawer and "GameData" with a
// GameDataDrawer, each referencing the live record: the first element of
// Bootstrap::itemsToInject whose class is exactly that record's class.
class DatasDrawer : public engine::Component {
    VERDANT_OBJECT(DatasDrawer, engine::Component)

    DatasDrawer() = default;
    DatasDrawer(const DatasDrawer& other) = default;

    void Start() override;
};
