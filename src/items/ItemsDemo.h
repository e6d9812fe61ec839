#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "items/Item.h"
#include "items/ItemsInventory.h"

// Shows the inventory at work: two buttons gather stone and wood, a third
// crafts a pickaxe from the recipe and can be pressed only while the
// inventory holds enough of it. The inventory is loaded from "items.demo"
// at start-up and saved there when the component is destroyed.
class ItemsDemo : public engine::Component {
    VERDANT_OBJECT(ItemsDemo, engine::Component)

    static constexpr std::string_view saveKey = "items.demo";
    // The resource folder (under assets/config) of the item types.
    static constexpr std::string_view resourcesPath = "ItemsDemo";

    ItemsDemo() = default;
    // A copy has the configuration (buttons, items, recipe), not the inventory.
    ItemsDemo(const ItemsDemo& other);

    // Replaced by the loaded record at start-up.
    std::shared_ptr<ItemsInventory> inventory = std::make_shared<ItemsInventory>();
    engine::Ref<engine::Button> getStoneButton;
    engine::Ref<engine::Button> getWoodButton;
    engine::Ref<engine::Button> craftPickaxeButton;
    Item stone;
    Item wood;
    Item pick;
    std::vector<Item> requiredToGetPick;
    bool isInited = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // What the buttons do.
    void GetStone();
    void GetWood();
    // Takes the recipe and adds the pickaxe; nothing when the recipe is not
    // all there (the button is disabled then, but a press can come from code).
    void CraftPickaxe();

private:
    void Wire(const engine::Ref<engine::Button>& button, void (ItemsDemo::*action)());

    engine::SubscriptionList wiring;
};
