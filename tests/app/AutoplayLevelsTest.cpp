// Every shipped level played by the --autoplay driver, from a fresh record
// started on it, reaches two stars within a bound of simulated time: no
// level stalls the driver (the field level once did, beside the factory).
// One level per case, so ctest runs them side by side.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/SettingsStore.h"
#include "framework/PlayerData.h"
#include "framework/PlayerDataCodec.h"
#include "framework/SaveExtension.h"
#include "support/ChildProcess.h"
#include "support/ParamName.h"
#include "support/ScratchDir.h"

namespace verdant::test {
namespace {

struct LevelCase {
    const char* name;
    int level;
    // About one and a half times what the driver takes without upgrades.
    int frames;
    // Points laid already, the last ones of the level (far from the
    // factory, whose pad the first rows of the field cover), so that the
    // largest level fits the suite's time.
    int laid = 0;
};

constexpr int kFieldPoints = 768;

class AutoplayLevelsTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(AutoplayLevelsTest, ReachesTwoStars) {
    const LevelCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    // Each simulated minute takes a sanitized binary many times as long;
    // the first level stands for all there, the plain build plays them all.
    if (c.level != 0) GTEST_SKIP() << "the later levels are autoplayed in builds without sanitizers";
#endif
    ScratchDir dir;
    const std::string data = (dir / "data").string();
    {
        std::filesystem::create_directories(data);
        auto store = engine::SettingsStore::Open(dir / "data" / engine::SettingsStore::FileName);
        ASSERT_TRUE(store) << store.Message();
        PlayerData record;
        record.levelIndex = c.level;
        for (int i = 0; i < c.laid; ++i) record.levelsData->SetPointStatus(c.level, kFieldPoints - 1 - i, true);
        SaveExtension::Save(store.Value(), record, "saveKey");
    }
    auto run = ChildProcess::Run(
        VERDANT_BINARY,
        {"--headless", "--autoplay", "--frames", std::to_string(c.frames), "--seed", "1", "--data-dir", data}, 280);
    ASSERT_FALSE(run.timedOut);
    ASSERT_TRUE(run.exited && run.exitCode == 0) << run.err;
    const std::string log = run.out + run.err;
    const std::string star = "autoplay: star 2 of level " + std::to_string(c.level + 1) + " at";
    const size_t at = log.find(star);
    EXPECT_NE(at, std::string::npos) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    // The time it took, in the test report.
    if (at != std::string::npos) RecordProperty("twoStars", log.substr(at, log.find('\n', at) - at));

    auto dump = ChildProcess::Run(VERDANT_BINARY, {"--dump-save", "--data-dir", data});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const auto record = nlohmann::json::parse(dump.out);
    const auto& stars = record["levelsData"]["levelsDDataDict"][std::to_string(c.level)]["starsData"]["stars"];
    ASSERT_TRUE(stars.is_number()) << dump.out.substr(0, 2000);
    EXPECT_GE(stars.get<int>(), 2) << "saved";
}

constexpr LevelCase kLevels[] = {{"Heart", 0, 15000},   {"Ring", 1, 17000},   {"Path", 2, 19000},
                                 {"Star", 3, 22000},    {"Letter", 4, 27000}, {"Spiral", 5, 28000},
                                 {"Diamond", 6, 34000}, {"Clover", 7, 39000}, {"Field", 8, 32000, 150}};

INSTANTIATE_TEST_SUITE_P(Shipped, AutoplayLevelsTest, ::testing::ValuesIn(kLevels), verdant::test::ParamName{});

TEST(AutoplayLevels, EveryLevelOfTheListHasACase) {
    std::ifstream in(std::string(VERDANT_TEST_ASSET_DIR) + "/config/levels.json");
    const auto file = nlohmann::json::parse(in);
    const auto& configs = file["assets"][0]["Configs"];
    ASSERT_TRUE(configs.is_array());
    EXPECT_EQ(configs.size(), std::size(kLevels));
}

}  // namespace
}  // namespace verdant::test
