/*
 * Checks the inventory on its own, with no engine or demo around it: lookups, additions, recipe
 * checks and subtractions, then the way through the text codec and the settings store. The stored
 * form holds ids and amounts but no types, so a decoded inventory goes through Init, which binds
 * each item to its type again and adds the types that were not stored. Operations that cannot be
 * carried out are observed through captured error lines and unchanged amounts.
 */
#include "support/ResultCheck.h"
#include "items/ItemsInventory.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/log/LogCapture.h"
#include "support/ScratchDir.h"
#include "framework/SaveExtension.h"
#include "items/ItemsInventoryCodec.h"

using verdant::test::ScratchDir;

namespace {

using engine::LogCapture;
using engine::LogLevel;

// Items point at these types, which belong to the fixture and so outlive the inventories local to
// each test. The pick type is left out of configs on purpose of the tests below, where it stands
// for a type the inventory does not hold.
struct InventoryFixture : testing::Test {
    ItemConfig stone{"stone", true, 10.0f};
    ItemConfig wood{"wood", false, 0.0f};
    ItemConfig pick{"pick", true, 1.0f};
    std::vector<ItemConfig*> configs{&stone, &wood};

    static std::vector<std::string> Ids(const ItemsInventory& inventory) {
        std::vector<std::string> ids;
        // The list is dereferenced without a check, so this may be called only once Init or a load
        // has created it. The ids come in the order in which they are saved.
        for (const auto& item : *inventory.itemsToSave) ids.push_back(item->Id());
        return ids;
    }
};

TEST_F(InventoryFixture, BeforeInitEveryLookupLogsAndFindsNothing) {
    ItemsInventory inventory;
    LogCapture log;
    EXPECT_EQ(inventory["stone"], nullptr);
    inventory.Add(Item(&stone, 1.0f));
    // An amount of zero would be met by any stock, so the false here comes from the absent
    // initialisation and not from a shortage.
    EXPECT_FALSE(inventory.IsEnough(Item(&stone, 0.0f)));
    // Each of the three calls above logs one line.
    EXPECT_EQ(log.Lines().size(), 3u);
    for (const auto& line : log.Lines())
        EXPECT_EQ(line, (engine::LogLine{LogLevel::Error, "Inventory was not initialized"}));
    EXPECT_FALSE(inventory.itemsToSave.has_value());
}

TEST_F(InventoryFixture, InitOnAFreshRecordAddsAnEmptyItemPerType) {
    ItemsInventory inventory;
    inventory.Init(configs);
    EXPECT_EQ(Ids(inventory), (std::vector<std::string>{"stone", "wood"}));
    ASSERT_NE(inventory["wood"], nullptr);
    EXPECT_EQ(inventory["wood"]->Count(), 0.0f);
    // Lookup and the saved list share their items, so an amount changed through a lookup is also
    // the amount that gets saved.
    EXPECT_EQ(inventory["wood"], inventory.itemsToSave->at(1).get());  // the same objects
    LogCapture log;
    EXPECT_EQ(inventory["gold"], nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Item with ID: gold not found. Check your init function"));
}

TEST_F(InventoryFixture, InitKeepsLoadedAmountsAndAppendsNewTypes) {
    // As the stored form gives it back: ids and amounts, no types bound.
    ItemsInventory saved;
    saved.Init(std::vector<ItemConfig*>{&wood});
    saved["wood"]->Add(6.0f);
    ItemsInventory inventory;
    // Encoding and decoding stand in for a save and a later start, and leave an item that knows
    // its id but not its type.
    ASSERT_TRUE(verdant::test::IsOk(SavedText::Decode(SavedText::Encode(saved), inventory)));
    ASSERT_EQ(inventory.itemsToSave->size(), 1u);
    EXPECT_EQ(inventory.itemsToSave->at(0)->Config(), nullptr);
    inventory.Init(std::vector<ItemConfig*>{&stone, &wood, &pick});
    // Loaded items keep their place and new types follow in the order given: wood was stored, so
    // it stays first although Init was handed stone before it.
    EXPECT_EQ(Ids(inventory), (std::vector<std::string>{"wood", "stone", "pick"}));
    EXPECT_EQ(inventory["wood"]->Count(), 6.0f);
    EXPECT_EQ(inventory["wood"]->Config(), &wood);  // the type is bound again
    EXPECT_EQ(inventory["pick"]->Count(), 0.0f);
    // Init again changes nothing that is there.
    inventory.Init(configs);
    // The list passed this time has no pick, yet pick is still there: Init adds and binds but does
    // not remove.
    EXPECT_EQ(Ids(inventory), (std::vector<std::string>{"wood", "stone", "pick"}));
    EXPECT_EQ(inventory["wood"]->Count(), 6.0f);
}

TEST_F(InventoryFixture, ARecipeIsEnoughOnlyWhenEveryPartIs) {
    ItemsInventory inventory;
    inventory.Init(configs);
    inventory.Add(Item(&wood, 2.0f));
    const std::vector<Item> recipe{Item(&wood, 2.0f), Item(&stone, 1.0f)};
    // Two wood against two required is enough, as equality counts; zero stone against one is not,
    // and one failing part fails the recipe.
    EXPECT_FALSE(inventory.IsEnough(recipe));
    std::vector<Item> missing{Item(&pick, 9.0f)};  // replaced, not appended to
    EXPECT_FALSE(inventory.IsEnough(recipe, missing));
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].Id(), "stone");
    // Only the failing part is reported: stone, with one required and none held.
    EXPECT_EQ(missing[0].Count(), 1.0f);

    inventory.Add(Item(&stone, 1.0f));
    EXPECT_TRUE(inventory.IsEnough(recipe));
    EXPECT_TRUE(inventory.IsEnough(recipe, missing));
    EXPECT_TRUE(missing.empty());
    // An empty recipe has no part that could fail, so it is met.
    EXPECT_TRUE(inventory.IsEnough(std::vector<Item>{}));
}

TEST_F(InventoryFixture, SubtractingAListTakesWhatItCanAndLogsTheRest) {
    ItemsInventory inventory;
    inventory.Init(configs);
    inventory.Add(std::vector<Item>{Item(&wood, 5.0f), Item(&stone, 1.0f)});
    LogCapture log;
    // Each entry is handled by itself. Taking four stone from one is refused whole, so stone stays
    // at 1 instead of dropping to 0; the list goes on, and wood becomes 5 - 2 = 3.
    inventory.Subtract(std::vector<Item>{Item(&stone, 4.0f), Item(&wood, 2.0f), Item(&pick, 1.0f)});
    EXPECT_EQ(inventory["stone"]->Count(), 1.0f);
    EXPECT_EQ(inventory["wood"]->Count(), 3.0f);
    EXPECT_EQ(log.Lines().size(), 2u);  // stone: too much; pick: not in the inventory
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Item with ID: pick not found"));
}

TEST_F(InventoryFixture, SavesAndLoadsIdsAndAmountsUnderItsKey) {
    verdant::test::ScratchDir dir;
    auto opened = engine::SettingsStore::Open(dir / engine::SettingsStore::FileName);
    ASSERT_TRUE(opened) << opened.Message();
    engine::SettingsStore& store = opened.Value();

    // Nothing is stored under the key yet, so the result is an inventory whose list is still
    // absent, ready for Init.
    auto fresh = SaveExtension::Load(store, "items.demo", std::make_shared<ItemsInventory>());
    EXPECT_FALSE(fresh->itemsToSave.has_value());
    fresh->Init(configs);
    fresh->Add(Item(&stone, 7.5f));
    // An amount may go below zero: 0 + -2.25 stays -2.25. Both amounts used here have exact binary
    // forms, so the equality checks after the load need no tolerance.
    fresh->Add(Item(&wood, -2.25f));
    SaveExtension::Save(store, *fresh, "items.demo");

    auto loaded = SaveExtension::Load(store, "items.demo", std::make_shared<ItemsInventory>());
    ASSERT_TRUE(loaded->itemsToSave.has_value());
    EXPECT_FALSE(loaded->items.has_value());  // not saved: built by Init
    EXPECT_EQ(Ids(*loaded), (std::vector<std::string>{"stone", "wood"}));
    loaded->Init(configs);
    EXPECT_EQ((*loaded)["stone"]->Count(), 7.5f);
    EXPECT_EQ((*loaded)["wood"]->Count(), -2.25f);
    EXPECT_EQ((*loaded)["stone"]->Config(), &stone);
}

// The records are written by hand, field by field, to produce content that breaks the codec's
// rules. Each message must give the path to the offending value, including the index in the list.
TEST(ItemsInventoryCodec, RefusesRepeatedIdsAndBadAmounts) {
    const std::pair<std::function<void(RecordWriter&)>, std::string> cases[] = {
        {[](RecordWriter& w) {
             w.BeginRecord(1, 1);
             w.Key("itemsToSave");
             w.Array(2);
             // Both entries carry the id "wood". The first is accepted and the repeat is reported,
             // hence index 1 in the message.
             for (int i = 0; i < 2; ++i) {
                 w.Map(1);
                 w.Key("id");
                 w.String("wood");
             }
         },
         "itemsToSave[1]: the id is given twice"},
        {[](RecordWriter& w) {
             w.BeginRecord(1, 1);
             w.Key("itemsToSave");
             w.Array(1);
             w.Map(1);
             w.Key("count");
             w.String("3");
         },
         "itemsToSave[0].count: expected a number, found text"},
        {[](RecordWriter& w) {
             w.BeginRecord(1, 1);
             w.Key("itemsToSave");
             w.Array(1);
             w.Map(1);
             w.Key("count");
             // Not-a-number passes as a float, so it has to be refused by a check of the value,
             // apart from the check of the kind.
             w.Float(std::numeric_limits<float>::quiet_NaN());
         },
         "itemsToSave[0].count: expected a finite number"},
        {[](RecordWriter& w) {
             w.BeginRecord(1, 1);
             w.Key("itemsToSave");
             w.Map(0);
         },
         "itemsToSave: expected an array of items, found a map"},
    };
    for (const auto& [write, expected] : cases) {
        RecordWriter w;
        write(w);
        ItemsInventory inventory;
        // Decode takes the stored text form, so the raw bytes are put into Base64 first.
        const auto decoded = SavedText::Decode(Base64::Encode(w.Bytes()), inventory);
        EXPECT_FALSE(decoded) << expected;
        // The expected text is searched for within the message, which leaves room for words around
        // it.
        EXPECT_NE(decoded.Message().find(expected), std::string::npos) << decoded.Message();
    }
}

}  // namespace
