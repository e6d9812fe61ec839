#include "framework/SaveExtension.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "engine/LogCapture.h"
#include "support/ScratchDir.h"
#include "framework/PlayerDataCodec.h"

using verdant::test::ScratchDir;

namespace {

int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class SaveExtensionTest : public testing::Test {
protected:
    SaveExtensionTest() { Reopen(); }

    engine::SettingsStore& Store() { return *store; }

    // Closes the store (committing) and opens it again from disk.
    void Reopen() {
        store.reset();
        auto opened = engine::SettingsStore::Open(dir / engine::SettingsStore::FileName);
        ASSERT_TRUE(opened) << opened.error;
        store.emplace(std::move(*opened.store));
    }

    // The backup key made between `from` and now, if any.
    std::optional<std::string> FindBackup(std::string_view key, int64_t from) {
        for (int64_t t = from; t <= UnixNow(); ++t) {
            const std::string candidate = std::string(key) + ".unreadable." + std::to_string(t);
            if (store->HasKey(candidate)) return candidate;
        }
        return std::nullopt;
    }

    verdant::test::ScratchDir dir;
    std::optional<engine::SettingsStore> store;
};

TEST_F(SaveExtensionTest, AMissingKeyGivesTheDefaultObjectUnchanged) {
    auto fallback = std::make_shared<PlayerData>();
    fallback->levelIndex = 4;
    engine::LogCapture log;
    const std::shared_ptr<PlayerData> loaded = SaveExtension::Load(Store(), "saveKey", fallback);
    EXPECT_EQ(loaded, fallback);
    EXPECT_EQ(loaded->levelIndex, 4);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(Store().HasKey("saveKey"));
}

TEST_F(SaveExtensionTest, SaveThenLoadGivesTheRecordBackAlsoAfterReopening) {
    PlayerData data;
    data.SetMoney(4200);
    data.levelIndex = 2;
    data.levelsData->SetPointStatus(2, 11, true);
    data.levelsData->AddStar(2);
    SaveExtension::Save(Store(), data, "saveKey");
    EXPECT_EQ(Store().GetString("saveKey"), SavedText::Encode(data));
    Reopen();
    const auto loaded = SaveExtension::Load(Store(), "saveKey", std::make_shared<PlayerData>());
    EXPECT_EQ(loaded->GetMoney(), 4200);
    EXPECT_EQ(loaded->levelIndex, 2);
    EXPECT_TRUE(loaded->levelsData->GetPointsData(2).GetPointData(11));
    EXPECT_EQ(loaded->levelsData->GetStars(2), 1);

    data.SetMoney(10);
    SaveExtension::Save(Store(), data, "saveKey");  // replaces the earlier value
    EXPECT_EQ(SaveExtension::Load(Store(), "saveKey", std::make_shared<PlayerData>())->GetMoney(), 10);
}

TEST_F(SaveExtensionTest, AnUnreadableValueIsBackedUpLoggedOnceAndSurvivesTheNextSave) {
    const std::string corrupt[] = {
        "definitely not base64",
        Base64::Encode("\x92\x01\x02"),  // valid msgpack, not a record
        Base64::Encode(std::string("\x81\xa7version\x05", 10)),  // from a newer build
    };
    for (const std::string& old : corrupt) {
        Store().DeleteAll();
        Store().SetString("saveKey", old);
        const int64_t before = UnixNow();
        auto fallback = std::make_shared<PlayerData>();
        std::shared_ptr<PlayerData> loaded;
        engine::LogCapture log;
        loaded = SaveExtension::Load(Store(), "saveKey", fallback);
        EXPECT_EQ(loaded, fallback) << old;

        const std::optional<std::string> backup = FindBackup("saveKey", before);
        ASSERT_TRUE(backup.has_value()) << old;
        EXPECT_EQ(Store().GetString(*backup), old);
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << old;
        EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
        EXPECT_NE(lines[0].text.find("\"saveKey\""), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find("\"" + *backup + "\""), std::string::npos) << lines[0].text;

        loaded->SetMoney(99);
        SaveExtension::Save(Store(), *loaded, "saveKey");
        Reopen();
        EXPECT_EQ(Store().GetString(*backup), old);
        EXPECT_EQ(SaveExtension::Load(Store(), "saveKey", std::make_shared<PlayerData>())->GetMoney(), 99);
    }
}

TEST_F(SaveExtensionTest, AnIntegerUnderTheKeyIsUnreadableAndKeptAsAnInteger) {
    Store().SetInt("saveKey", 17);
    const int64_t before = UnixNow();
    engine::LogCapture log;
    const auto fallback = std::make_shared<PlayerData>();
    EXPECT_EQ(SaveExtension::Load(Store(), "saveKey", fallback), fallback);
    const auto backup = FindBackup("saveKey", before);
    ASSERT_TRUE(backup.has_value());
    EXPECT_EQ(Store().GetInt(*backup, -1), 17);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "integer 17"));
}

TEST_F(SaveExtensionTest, ASecondUnreadableValueInTheSameSecondGetsItsOwnBackup) {
    Store().SetString("saveKey.unreadable.1000", "an earlier one");
    Store().SetString("saveKey", "another");
    EXPECT_EQ(SaveExtension::BackupKey(Store(), "saveKey", 1000), "saveKey.unreadable.1000.1");
    Store().SetString("saveKey.unreadable.1000.1", "another");  // the same text again: reuse it
    EXPECT_EQ(SaveExtension::BackupKey(Store(), "saveKey", 1000), "saveKey.unreadable.1000.1");
    EXPECT_EQ(SaveExtension::BackupKey(Store(), "saveKey", 1001), "saveKey.unreadable.1001");
}

TEST_F(SaveExtensionTest, TheShortFormsUseTheCurrentEnginesStore) {
    engine::Engine engine;
    engine::LogCapture log;
    PlayerData data;
    data.levelIndex = 6;
    SaveExtension::Save(data, "saveKey");  // no store set yet: logged, nothing written
    EXPECT_FALSE(Store().HasKey("saveKey"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No stored-settings store is set on the engine: \"saveKey\""));
    auto fallback = std::make_shared<PlayerData>();
    EXPECT_EQ(SaveExtension::Load("saveKey", fallback), fallback);

    engine.SetSettings(&Store());
    SaveExtension::Save(data, "saveKey");
    EXPECT_EQ(Store().GetString("saveKey"), SavedText::Encode(data));
    EXPECT_EQ(SaveExtension::Load("saveKey", fallback)->levelIndex, 6);
}

}  // namespace
