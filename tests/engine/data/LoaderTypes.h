#pragma once

// Classes the data-loader tests build from their files.

#include <string>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine::test {

enum class LoaderMood { Calm, Busy };

class LoaderConfig : public Asset {
    VERDANT_OBJECT(LoaderConfig, Asset)
    float speed = 1.0f;
    std::string title;
    Ref<LoaderConfig> fallback;
};

class LoaderProbe : public Component {
    VERDANT_OBJECT(LoaderProbe, Component)
    float speed = 0.0f;
    int count = 0;
    std::string label;
    Vector3 offset{0.0f};
    Color tint{1.0f};
    LoaderMood mood = LoaderMood::Calm;
    Ref<GameObject> target;
    Ref<LoaderProbe> other;
    Ref<LoaderConfig> config;
    std::vector<Ref<Component>> links;
    void Awake() override;
};

// A record with a reference, held by a component whole and in a list.
struct LoaderSlot {
    VERDANT_VALUE(LoaderSlot)
    Ref<GameObject> object;
    int count = 0;
};

class LoaderRack : public Component {
    VERDANT_OBJECT(LoaderRack, Component)
    LoaderSlot main;
    std::vector<LoaderSlot> slots;
};

class LoaderAbstract : public Component {
    VERDANT_OBJECT(LoaderAbstract, Component)
    virtual void Act() = 0;
};

// Root component of a level template.
class LoaderLevel : public Component {
    VERDANT_OBJECT(LoaderLevel, Component)
    int index = -1;
    Ref<Transform> spawn;
};

struct LoaderLevelEntry {
    VERDANT_VALUE(LoaderLevelEntry)
    Ref<LoaderLevel> level;
    int reward = 0;
};

class LoaderLevels : public Asset {
    VERDANT_OBJECT(LoaderLevels, Asset)
    std::vector<LoaderLevelEntry> entries;
};

// Names of LoaderProbe objects in the order they were woken.
std::vector<std::string>& LoaderAwakeOrder();

}  // namespace engine::test
