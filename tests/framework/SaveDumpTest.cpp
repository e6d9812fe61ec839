/*
 * Checks that dumping a save prints the stored record as JSON, or explains why it cannot. Each
 * test puts a value into a settings store in its own scratch directory, calls the dump with two
 * string streams and compares the exit code with both texts. A good or absent record gives 0 and
 * an empty error stream; an unreadable one gives 1, an empty output stream and no pending change
 * in the store. Values of types the store does not read are inserted through SQLite directly.
 */
#include "framework/SaveDump.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <sqlite3.h>

#include "support/ScratchDir.h"
#include "support/SqliteCheck.h"
#include "framework/PlayerDataCodec.h"
#include "framework/SaveExtension.h"

using verdant::test::ScratchDir;

namespace {

class SaveDumpTest : public testing::Test {
protected:
    // Uses EXPECT because the ASSERT macros return from the function, which a constructor does not
    // allow.
    SaveDumpTest() {
        auto opened = engine::SettingsStore::Open(dir / engine::SettingsStore::FileName);
        EXPECT_TRUE(opened) << opened.Message();
        store.emplace(std::move(opened.Value()));
    }

    // Clears both streams first, so the texts checked afterwards come from this call alone.
    int Dump() {
        out.str("");
        err.str("");
        return DumpSave(*store, out, err);
    }

    // Declared before store, so it is destroyed after it and the directory object outlives the
    // open store.
    verdant::test::ScratchDir dir;
    std::optional<engine::SettingsStore> store;
    std::ostringstream out, err;
};

TEST_F(SaveDumpTest, PrintsTheStoredRecordAsPrettyJson) {
    PlayerData data;
    data.SetMoney(321);
    data.upgradesData->AddLevel(EUpgrade::CylinderSize);
    data.levelsData->SetPointStatus(0, 1, true);
    SaveExtension::Save(*store, data, "saveKey");
    EXPECT_EQ(Dump(), 0);
    EXPECT_EQ(err.str(), "");
    const auto json = nlohmann::json::parse(out.str());
    EXPECT_EQ(json["money"], 321);
    EXPECT_EQ(json["upgradesData"]["upgrades"]["CylinderSize"], 1);
    EXPECT_EQ(json["levelsData"]["levelsDDataDict"]["0"]["pointsData"]["pointsDict"]["1"], true);
    // Parsing accepts any spacing, so the indent of two spaces and the line breaks are checked on
    // the raw text.
    EXPECT_NE(out.str().find("\n  \"playedBefore\": false,\n"), std::string::npos) << out.str();
}

TEST_F(SaveDumpTest, SaysSoWhenNothingIsStored) {
    EXPECT_EQ(Dump(), 0);
    EXPECT_NE(out.str().find("No stored player record"), std::string::npos);
    EXPECT_EQ(err.str(), "");
}

TEST_F(SaveDumpTest, NamesTheProblemOfAnUnreadableRecordAndChangesNothing) {
    store->SetString("saveKey", "Zm9v!");
    // Committed before the dump, so a pending change seen at the end could come only from the dump
    // itself.
    ASSERT_TRUE(store->CommitNow());
    EXPECT_EQ(Dump(), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("\"saveKey\" cannot be read: not valid Base64: length 5"), std::string::npos) << err.str();
    EXPECT_EQ(store->GetString("saveKey"), "Zm9v!");
    EXPECT_FALSE(store->HasPendingChanges());  // no backup made either
}

}  // namespace

namespace {

TEST(SaveDumpOtherTypesTest, AValueOfATypeTheStoreDoesNotReadIsNamedAndExitsWith1) {
    const std::pair<const char*, const char*> cases[] = {
        {"x'0102'", "it holds a blob of 2 bytes, not text"},
        {"4294967296", "it holds the integer 4294967296, beyond 32 bits, not text"},
        {"0.5", "it holds the real 0.5, not text"},
        {"NULL", "it holds a null, not text"},
    };
    for (const auto& [sql, problem] : cases) {
        SCOPED_TRACE(sql);
        verdant::test::ScratchDir dir;
        const auto file = dir / engine::SettingsStore::FileName;
        {
            // Opening the store once creates the file with its settings table. The scope closes it
            // again before SQLite opens the same file.
            auto created = engine::SettingsStore::Open(file);
            ASSERT_TRUE(created) << created.Message();
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db, (std::string("INSERT INTO settings (key, value) VALUES ('saveKey', ") + sql + ")").c_str(),
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        // The insert bypassed the store, so this step has to come before the store reopens the
        // file; the dump can then report the value's type.
        verdant::test::SignRows(db);
        sqlite3_close(db);
        auto opened = engine::SettingsStore::Open(file);
        ASSERT_TRUE(opened) << opened.Message();
        std::ostringstream out, err;
        EXPECT_EQ(DumpSave(opened.Value(), out, err), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find(std::string("\"saveKey\" cannot be read: ") + problem), std::string::npos)
            << err.str();
        EXPECT_FALSE(opened.Value().HasPendingChanges());
    }
}

}  // namespace
