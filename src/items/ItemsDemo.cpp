/*
 * Runs a small gather-and-craft demo over one inventory. Start loads the inventory, binds the item
 * types found in the resource folder and connects the buttons. Clicks then change the amounts
 * through the inventory, and Update reads them back to switch the craft button. The isInited flag
 * keeps Update and the save in OnDestroy from acting before Start has finished.
 */
#include "items/ItemsDemo.h"

#include "engine/Engine.h"
#include "engine/types/FieldReaders.h"
#include "engine/log/Log.h"
#include "engine/data/AssetDatabase.h"
#include "framework/SaveExtension.h"
#include "items/ItemsInventoryCodec.h"

VERDANT_DEFINE(ItemsDemo) {
    type.Field("getStoneButton", &ItemsDemo::getStoneButton)
        .Field("getWoodButton", &ItemsDemo::getWoodButton)
        .Field("craftPickaxeButton", &ItemsDemo::craftPickaxeButton)
        .Field("stone", &ItemsDemo::stone)
        .Field("wood", &ItemsDemo::wood)
        .Field("pick", &ItemsDemo::pick)
        .Field("requiredToGetPick", &ItemsDemo::requiredToGetPick)
        .Method("GetStone", &ItemsDemo::GetStone)
        .Method("GetWood", &ItemsDemo::GetWood)
        .Method("CraftPickaxe", &ItemsDemo::CraftPickaxe);
}

ItemsDemo::ItemsDemo(const ItemsDemo& other)
    : Component(other),
      getStoneButton(other.getStoneButton),
      getWoodButton(other.getWoodButton),
      craftPickaxeButton(other.craftPickaxeButton),
      stone(other.stone),
      wood(other.wood),
      pick(other.pick),
      requiredToGetPick(other.requiredToGetPick) {}

void ItemsDemo::Start() {
    inventory = SaveExtension::Load(saveKey, std::make_shared<ItemsInventory>());
    std::vector<ItemConfig*> configs;
    engine::AssetDatabase* assets = engine::Engine::Current().Assets();
    if (!assets) {
        engine::Log::Error("ItemsDemo: no asset database is set on the engine; the inventory has no item types");
    } else if (auto found = assets->FindAllInFolder<ItemConfig>(resourcesPath); !found) {
        engine::Log::Error("ItemsDemo: {}", found.Message());
    } else {
        configs = std::move(found.Value());
    }
    // Runs even when the folder search failed and configs is empty: Init still builds the lookup,
    // which every later call on the inventory needs.
    inventory->Init(configs);
    Wire(getStoneButton, &ItemsDemo::GetStone);
    Wire(getWoodButton, &ItemsDemo::GetWood);
    Wire(craftPickaxeButton, &ItemsDemo::CraftPickaxe);
    isInited = true;
}

// An unassigned button is skipped, so its action can then be reached only from code. The handler
// holds a Ref and resolves it at each click, so it does nothing once the component is gone.
void ItemsDemo::Wire(const engine::Ref<engine::Button>& button, void (ItemsDemo::*action)()) {
    if (!button) return;
    engine::Ref<ItemsDemo> self(this);
    wiring.Add(button->OnClick.Subscribe([self, action] {
        if (ItemsDemo* demo = self.Get()) (demo->*action)();
    }));
}

// Asks the inventory again on each update, so the craft button follows any change of the amounts
// without being told of it.
void ItemsDemo::Update() {
    if (!isInited) return;
    if (engine::Button* craft = craftPickaxeButton.Get())
        craft->SetInteractable(inventory->IsEnough(requiredToGetPick));
}

void ItemsDemo::OnDestroy() {
    wiring.Clear();
    // Before start-up nothing was loaded: saving would overwrite the stored
    // inventory with an empty one.
    if (isInited) SaveExtension::Save(*inventory, saveKey);
}

void ItemsDemo::GetStone() { inventory->Add(stone); }

void ItemsDemo::GetWood() { inventory->Add(wood); }

void ItemsDemo::CraftPickaxe() {
    // The whole recipe must be checked first, because Subtract handles each element separately:
    // with 3 stone and 1 wood against a recipe of 3 and 2, it would take the stone alone.
    if (!inventory->IsEnough(requiredToGetPick)) return;
    inventory->Subtract(requiredToGetPick);
    inventory->Add(pick);
}
