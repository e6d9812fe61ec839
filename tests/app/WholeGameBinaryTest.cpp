// The whole game played from a fresh data folder by the autoplay driver,
// checked from outside as a player's data shows it: the tutorial finished,
// every upgrade bought, two levels starred and left through the map, the
// analytics log complete and in order, and a restart that carries on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/storage/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/ScratchDir.h"

namespace verdant::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

ChildProcess::Outcome RunWholeGame(const std::vector<std::string>& args, double timeout = 280) {
    return ChildProcess::Run(VERDANT_BINARY, args, timeout, {{"SDL_AUDIODRIVER", "dummy"}});
}

json DumpSave(const std::string& data) {
    auto dump = RunWholeGame({"--dump-save", "--data-dir", data});
    EXPECT_TRUE(dump.exited && dump.exitCode == 0) << dump.err;
    return json::parse(dump.out, nullptr, false);
}

// The tutorial's analytics events, step by step, as the tutorial's data lists them.
std::vector<std::vector<std::string>> TutorialEventsByStep() {
    std::ifstream in(fs::path(VERDANT_TEST_ASSET_DIR) / "config/tutorial.json");
    const ordered_json data = ordered_json::parse(in);
    std::vector<std::vector<std::string>> steps;
    for (const auto& node : data.at("assets"))
        for (const auto& step : node.at("steps")) {
            std::vector<std::string> events;
            for (const auto& [key, value] : step.items())
                if (key.ends_with("EventKey") && value.is_string()) events.push_back(value);
            if (!events.empty()) steps.push_back(events);
        }
    return steps;
}

// Per level: its stars and the points laid on it. A level first entered
// after a restart gains a record of bare points, which lays nothing.
std::map<std::string, std::pair<int, std::vector<std::string>>> LaidPoints(const json& record) {
    std::map<std::string, std::pair<int, std::vector<std::string>>> laid;
    for (const auto& [level, data] : record.at("levelsData").at("levelsDDataDict").items()) {
        auto& entry = laid[level];
        entry.first = data.at("starsData").at("stars").get<int>();
        const json& points = data.at("pointsData");
        if (points.is_object())
            for (const auto& [point, isLaid] : points.at("pointsDict").items())
                if (isLaid.get<bool>()) entry.second.push_back(point);
    }
    return laid;
}

std::vector<std::string> TutorialNodes() {
    std::ifstream in(fs::path(VERDANT_TEST_ASSET_DIR) / "config/tutorial.json");
    const json data = json::parse(in);
    std::vector<std::string> ids;
    for (const auto& node : data.at("assets")) ids.push_back(node.at("id"));
    return ids;
}

TEST(WholeGameBinary, AutoplayFromAFreshFolderReachesLevel2AndARestartCarriesOn) {
    ScratchDir dir;
    const std::string data = (dir / "data").string();
    // Bounded: a driver that stalls ends on the frame budget, not the test's clock.
    auto played = RunWholeGame(
        {"--headless", "--autoplay", "--until-level", "2", "--frames", "150000", "--seed", "1", "--data-dir", data},
        290);
    ASSERT_FALSE(played.timedOut) << "the run to level 2 took longer than the test allows";
    ASSERT_TRUE(played.exited && played.exitCode == 0) << played.err;
    ASSERT_NE((played.out + played.err).find("reached level 2 (--until-level)"), std::string::npos)
        << "the driver did not reach level 2 within 150000 frames\n"
        << played.err.substr(played.err.size() > 4000 ? played.err.size() - 4000 : 0);

    const json record = DumpSave(data);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record.at("levelIndex"), 2);
    const json& upgrades = record.at("upgradesData").at("upgrades");
    ASSERT_TRUE(upgrades.is_object()) << record.dump();
    for (const char* kind : {"PlayerSpeed", "PlayerStack", "CylinderSize", "CylinderPower", "FactorySpeed"})
        EXPECT_TRUE(upgrades.contains(kind) && upgrades.at(kind).get<int>() >= 1)
            << kind << " bought at least once: " << upgrades.dump();
    const json& levels = record.at("levelsData").at("levelsDDataDict");
    for (const char* level : {"0", "1"}) {
        ASSERT_TRUE(levels.contains(level)) << levels.dump().substr(0, 400);
        EXPECT_GE(levels.at(level).at("starsData").at("stars").get<int>(), 2) << "level " << level;
    }
    const json& completed = record.at("analyticsLevelsData").at("levelsCompleted");
    EXPECT_TRUE(completed.contains("0") && completed.contains("1")) << completed.dump();

    // The tutorial: every node done.
    {
        auto store = engine::SettingsStore::Open(dir / "data" / engine::SettingsStore::FileName);
        ASSERT_TRUE(store) << store.Message();
        const json tutorial = json::parse(store.Value().GetString("TutorialDataController"), nullptr, false);
        ASSERT_TRUE(tutorial.is_object()) << store.Value().GetString("TutorialDataController");
        for (const std::string& node : TutorialNodes())
            EXPECT_NE(std::find(tutorial.at("CompletedNodes").begin(), tutorial.at("CompletedNodes").end(), node),
                      tutorial.at("CompletedNodes").end())
                << node << " completed";
    }

    // The analytics log: the first launch once and first, each tutorial event
    // once and in its step's order, levels started before they are completed.
    std::vector<std::string> events;
    {
        std::ifstream in(dir / "data" / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            const json event = json::parse(line, nullptr, false);
            ASSERT_TRUE(event.is_object() && event.contains("event")) << line;
            events.push_back(event.at("event"));
        }
    }
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "first_game_launch");
    const auto countOf = [&](const std::string& name) { return std::count(events.begin(), events.end(), name); };
    const auto at = [&](const std::string& name) {
        return std::find(events.begin(), events.end(), name) - events.begin();
    };
    EXPECT_EQ(countOf("first_game_launch"), 1);
    ptrdiff_t lastStep = -1;
    for (const auto& step : TutorialEventsByStep()) {
        ptrdiff_t first = static_cast<ptrdiff_t>(events.size());
        for (const std::string& name : step) {
            EXPECT_EQ(countOf(name), 1) << name;
            first = std::min(first, at(name));
        }
        EXPECT_GT(first, lastStep) << step.front() << " comes after the steps before it";
        lastStep = first;
    }
    // Level events are named by the level's number, counted from 1.
    for (int level = 1; level <= 2; ++level) {
        const std::string started = "level" + std::to_string(level) + "_started";
        const std::string done = "level" + std::to_string(level) + "_completed";
        const std::string next = "level" + std::to_string(level + 1) + "_started";
        EXPECT_EQ(countOf(started), 1) << started;
        EXPECT_EQ(countOf(done), 1) << done;
        EXPECT_LT(at(started), at(done));
        EXPECT_LT(at(done), at(next)) << done << " before the next level starts";
    }
    auto summary = RunWholeGame({"--analytics", "--data-dir", data});
    ASSERT_TRUE(summary.exited && summary.exitCode == 0) << summary.err;
    EXPECT_NE(summary.out.find("first_game_launch"), std::string::npos) << summary.out;

    // A restart carries on: same level, laid points and money.
    auto restarted = RunWholeGame({"--headless", "--frames", "60", "--seed", "2", "--data-dir", data});
    ASSERT_TRUE(restarted.exited && restarted.exitCode == 0) << restarted.err;
    const json after = DumpSave(data);
    EXPECT_EQ(after.at("levelIndex"), record.at("levelIndex"));
    EXPECT_EQ(after.at("money"), record.at("money"));
    EXPECT_EQ(LaidPoints(after), LaidPoints(record));
    EXPECT_EQ(after.at("upgradesData"), record.at("upgradesData"));
}

}  // namespace
}  // namespace verdant::test
