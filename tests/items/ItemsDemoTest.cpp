/*
 * Drives the crafting demo through a running engine: presses its buttons, steps frames and reads
 * the amounts back from its inventory. The fixture registers item types in an asset database,
 * hands the database and a settings store to the engine, and configures a demo by hand; the last
 * test builds types, buttons and demo from JSON text instead. Inventory contents are read only
 * after a frame, because the frame starts the component and sets the inventory up. Destroying a
 * started demo writes its amounts to the store under "items.demo", where the next demo finds them.
 */
#include "support/ResultCheck.h"
#include "items/ItemsDemo.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/log/LogCapture.h"
#include "support/ScratchDir.h"
#include "engine/storage/SettingsStore.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataLoader.h"
#include "framework/SaveExtension.h"
#include "items/ItemsInventoryCodec.h"

using verdant::test::ScratchDir;

namespace {

// An engine with a store and the demo's three item types in its resource
// folder, plus one type elsewhere that the demo must not pick up.
class ItemsDemoTest : public testing::Test {
protected:
    ItemsDemoTest() {
        // The fatal ASSERT macros return from the function they stand in and cannot be used in a
        // constructor, so a failed open is recorded with EXPECT.
        auto opened = engine::SettingsStore::Open(dir / engine::SettingsStore::FileName);
        EXPECT_TRUE(opened) << opened.Message();
        store.emplace(std::move(opened.Value()));
        stoneType = AddType("stone", "ItemsDemo/items.json", true, 20.0f);
        woodType = AddType("wood", "ItemsDemo/items.json", false, 0.0f);
        pickType = AddType("pickaxe", "ItemsDemo/tools/pickaxe.json", true, 1.0f);
        (void)AddType("gold", "Other/gold.json", false, 0.0f);
        // The engine is given plain addresses, so the store must already sit in its final place:
        // it is moved into the member above before its address is taken.
        engine.SetSettings(&*store);
        engine.SetAssets(&assets);
    }

    ItemConfig* AddType(const std::string& id, const std::string& path, bool bounded, float max) {
        auto config = std::make_unique<ItemConfig>(id, bounded, max);
        config->SetResourcePath(path);
        // The raw pointer is taken before the move, since config no longer holds the object
        // afterwards. Tests use it to build items and to compare type identity.
        ItemConfig* raw = config.get();
        EXPECT_TRUE(assets.Add(std::move(config)));
        return raw;
    }

    engine::Button* MakeButton(const char* name) {
        return engine::CreateGameObject(name)->AddComponent<engine::Button>();
    }

    // A demo as a scene would configure it; started by the next frame.
    ItemsDemo* MakeDemo() {
        ItemsDemo* demo = engine::CreateGameObject("Demo")->AddComponent<ItemsDemo>();
        demo->getStoneButton = stoneButton;
        demo->getWoodButton = woodButton;
        demo->craftPickaxeButton = craftButton;
        demo->stone = Item(stoneType, 1.0f);
        demo->wood = Item(woodType, 1.0f);
        demo->pick = Item(pickType, 1.0f);
        // One craft needs two wood and one stone, while one press of a gather button gives one
        // unit, so three presses are the least that fill this recipe.
        demo->requiredToGetPick = {Item(woodType, 2.0f), Item(stoneType, 1.0f)};
        return demo;
    }

    // The order of these members matters. The engine comes after the directory, the store and the
    // database, so it is destroyed before them and its pointers stay valid to the end. The buttons
    // come after the engine because their initialisers create game objects.
    verdant::test::ScratchDir dir;
    std::optional<engine::SettingsStore> store;
    engine::AssetDatabase assets;
    engine::Engine engine;
    ItemConfig* stoneType = nullptr;
    ItemConfig* woodType = nullptr;
    ItemConfig* pickType = nullptr;
    engine::Button* stoneButton = MakeButton("Get Stone");
    engine::Button* woodButton = MakeButton("Get Wood");
    engine::Button* craftButton = MakeButton("Craft");
};

TEST_F(ItemsDemoTest, GathersCraftsAndGatesTheCraftButtonOnTheRecipe) {
    ItemsDemo* demo = MakeDemo();
    // This first frame starts the demo; before it there is no inventory to look at.
    engine.Frame(0.016f);
    ASSERT_TRUE(demo->isInited);
    ASSERT_TRUE(demo->inventory->items.has_value());
    EXPECT_EQ(demo->inventory->items->size(), 3u);  // the folder's types only, sub-folders included
    EXPECT_FALSE(craftButton->GetInteractable());

    EXPECT_TRUE(stoneButton->Press());
    EXPECT_TRUE(woodButton->Press());
    // A frame is stepped between a change of amounts and the look at the craft button, because the
    // button's state is brought up to date by the frame and not relied on straight after a press.
    engine.Frame(0.016f);
    EXPECT_FALSE(craftButton->GetInteractable());  // one wood short
    EXPECT_TRUE(woodButton->Press());
    engine.Frame(0.016f);
    ASSERT_TRUE(craftButton->GetInteractable());
    EXPECT_TRUE(craftButton->Press());
    // The craft happens within the press, so no frame is needed before reading: wood 2 - 2 = 0,
    // stone 1 - 1 = 0, pickaxe 0 + 1 = 1.
    EXPECT_EQ((*demo->inventory)["wood"]->Count(), 0.0f);
    EXPECT_EQ((*demo->inventory)["stone"]->Count(), 0.0f);
    EXPECT_EQ((*demo->inventory)["pickaxe"]->Count(), 1.0f);
    engine.Frame(0.016f);
    EXPECT_FALSE(craftButton->GetInteractable());

    demo->CraftPickaxe();  // from code without the recipe: nothing happens
    EXPECT_EQ((*demo->inventory)["pickaxe"]->Count(), 1.0f);
}

TEST_F(ItemsDemoTest, TheInventoryIsSavedOnDestroyAndLoadedAtTheNextStart) {
    ItemsDemo* first = MakeDemo();
    engine.Frame(0.016f);
    first->GetWood();
    first->GetWood();
    first->GetStone();
    // Destruction takes effect within this call, so the saved key and the released buttons can be
    // checked on the next lines.
    engine::DestroyImmediate(first->GetGameObject());
    ASSERT_TRUE(store->HasKey("items.demo"));
    EXPECT_FALSE(stoneButton->OnClick.HasSubscribers());  // unwired with the demo

    // The second demo shares the buttons with the first, which is why the first must have let go
    // of them. It starts from the stored amounts, not from zero.
    ItemsDemo* second = MakeDemo();
    engine.Frame(0.016f);
    EXPECT_EQ((*second->inventory)["wood"]->Count(), 2.0f);
    EXPECT_EQ((*second->inventory)["stone"]->Count(), 1.0f);
    EXPECT_EQ((*second->inventory)["stone"]->Config(), stoneType);
    // The loaded two wood and one stone are exactly the recipe, so the button is usable without
    // any gathering.
    EXPECT_TRUE(craftButton->GetInteractable());
}

// A demo that never started has not loaded the inventory. Saving on destroy regardless would
// replace the five stored wood with nothing, so the stored text must be the same before and after.
TEST_F(ItemsDemoTest, ADemoDestroyedBeforeItStartedLeavesTheStoredInventoryAlone) {
    ItemsInventory saved;
    saved.Init(std::vector<ItemConfig*>{woodType});
    saved["wood"]->Add(5.0f);
    SaveExtension::Save(*store, saved, "items.demo");
    const std::string before = store->GetString("items.demo");

    ItemsDemo* demo = MakeDemo();
    engine::DestroyImmediate(demo->GetGameObject());
    EXPECT_EQ(store->GetString("items.demo"), before);
}

TEST(ItemsDemoScene, ReadsItsItemsRecipeAndButtonsFromDataFiles) {
    verdant::test::ScratchDir dir;
    auto opened = engine::SettingsStore::Open(dir / engine::SettingsStore::FileName);
    ASSERT_TRUE(opened) << opened.Message();
    engine::AssetDatabase assets;
    engine::DataLoader loader(assets);
    engine::Engine engine;
    // The store stays inside the result here, so opened must outlive the engine; it does, being
    // declared earlier in the same function.
    engine.SetSettings(&opened.Value());
    engine.SetAssets(&assets);
    ASSERT_TRUE(loader.AddAssetFile("items.json", R"({"assets": [
        {"id": "stone", "class": "ItemConfig", "hasMaxValue": true, "maxValue": 3},
        {"id": "pickaxe", "class": "ItemConfig"}]})",
                                    "ItemsDemo/items.json"));
    // The assets are built before the scene because the scene names them by id, as in "Config":
    // "stone".
    ASSERT_TRUE(loader.BuildContent(engine));
    // This builder runs when scene 0 is loaded below. It captures the loader by reference, so it
    // may only be used while this function's locals exist.
    engine.SetSceneList({{"demo", [&](engine::Scene& scene) -> engine::Result<void> {
                              auto r = loader.BuildScene("demo.json", R"({"objects": [
        {"id": "get", "components": [{"class": "Button"}]},
        {"id": "craft", "components": [{"class": "Button"}]},
        {"name": "Demo", "components": [{"class": "ItemsDemo", "getStoneButton": "get", "craftPickaxeButton": "craft",
          "stone": {"Config": "stone", "count": 2}, "pick": {"Config": "pickaxe", "count": 1},
          "requiredToGetPick": [{"Config": "stone", "count": 3}]}]}]})",
                                                         scene);
                              return r;
                          }}});
    ASSERT_TRUE(verdant::test::IsOk(engine.LoadSceneNow(0)));
    engine.Frame(0.016f);
    auto* demo = engine::FindObjectOfType<ItemsDemo>();
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(demo->isInited);
    EXPECT_EQ(demo->stone.Id(), "stone");
    ASSERT_NE(demo->getStoneButton.Get(), nullptr);
    // The scene text gives no wood button, so the reference stays null, and the demo still starts.
    EXPECT_EQ(demo->getWoodButton.Get(), nullptr);
    demo->getStoneButton->Press();
    demo->getStoneButton->Press();  // 4, bounded at 3
    EXPECT_EQ((*demo->inventory)["stone"]->Count(), 3.0f);
    // The recipe asks for three stone, which is also the most the type allows, so a full stack is
    // just enough. The craft then leaves 3 - 3 = 0.
    engine.Frame(0.016f);
    EXPECT_TRUE(demo->craftPickaxeButton->Press());
    EXPECT_EQ((*demo->inventory)["pickaxe"]->Count(), 1.0f);
    EXPECT_EQ((*demo->inventory)["stone"]->Count(), 0.0f);
}

}  // namespace
