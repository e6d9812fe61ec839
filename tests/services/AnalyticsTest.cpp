/*
 * Checks the analytics log, a file with one JSON object per line, and the summary made from it.
 * The fixture points Analytics at a file in a scratch folder, sends events and reads the lines
 * back. The summary tests instead write a log by hand, or leave it out, and look for phrases in
 * the printed report.
 */
#include "services/Analytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/ScratchDir.h"

namespace {

// A line that is not whole JSON makes parse throw, so a half-written event fails the test.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string text; std::getline(in, text);) lines.push_back(nlohmann::json::parse(text));
    return lines;
}

// The folder is declared before the file because the file's path is built from it. The destructor
// body resets the path while the folder member still exists.
struct AnalyticsTest : testing::Test {
    AnalyticsTest() { Analytics::SetEventsFile(file); }
    ~AnalyticsTest() override { Analytics::SetEventsFile({}); }
    verdant::test::ScratchDir dir;
    std::filesystem::path file = dir / "analytics.jsonl";
};

TEST_F(AnalyticsTest, EachEventIsOnDiskAsSoonAsItIsSent) {
    Analytics::SendDesignEvent("first_game_launch");
    // Read while the writer keeps its file open: nothing waits in a buffer.
    auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "first_game_launch");
    EXPECT_EQ(lines[0]["value"], 0.0);
    EXPECT_TRUE(lines[0]["time"].is_number());
    EXPECT_EQ(lines[0]["run"], Analytics::RunId());
    Analytics::SendDesignEvent("level1_started");
    lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["event"], "level1_started");
}

TEST_F(AnalyticsTest, ANewRunGetsANewIdAndAppends) {
    Analytics::SendDesignEvent("a");
    const std::string first = Analytics::RunId();
    // Setting the same path again starts a new run: the id changes but the earlier line stays.
    // That is why the first id is copied beforehand.
    Analytics::SetEventsFile(file);
    Analytics::SendDesignEvent("b");
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["run"], first);
    EXPECT_NE(lines[1]["run"], first);
}

TEST(AnalyticsSummary, CountsTheFunnelAndTheLevelsAndNamesLinesThatAreNotEvents) {
    verdant::test::ScratchDir dir;
    // Run r1 has four events and r2 three, which makes 7 in 2 runs. The eighth line is cut off in
    // mid-word and must be reported by number, not counted.
    const auto file = dir.Write("analytics.jsonl",
                                R"({"event":"first_game_launch","value":0,"time":100.0,"run":"r1"}
{"event":"tutorial_01_factory","value":0,"time":100.5,"run":"r1"}
{"event":"level1_started","value":0,"time":101.0,"run":"r1"}
{"event":"tutorial_02_grass","value":0,"time":110.0,"run":"r1"}
{"event":"tutorial_01_factory","value":0,"time":200.0,"run":"r2"}
{"event":"level1_completed","value":0,"time":300.0,"run":"r2"}
{"event":"level2_started","value":0,"time":301.0,"run":"r2"}
{"event":"tutori
)");
    std::ostringstream out, err;
    EXPECT_EQ(SummariseAnalytics(file, out, err), 0);
    const std::string text = out.str();
    EXPECT_NE(text.find("7 events in 2 runs"), std::string::npos) << text;
    EXPECT_NE(text.find("tutorial_01_factory              2"), std::string::npos) << text;
    const size_t factory = text.find(" 1. tutorial_01_factory");
    const size_t grass = text.find(" 2. tutorial_02_grass");
    ASSERT_NE(factory, std::string::npos) << text;
    ASSERT_NE(grass, std::string::npos) << text;
    // The time is counted from the run's first event: 110.0 - 100.0 = 10.0. Searching from the
    // grass row keeps an earlier row from matching.
    EXPECT_NE(text.find("first at +10.0 s", grass), std::string::npos) << text;
    EXPECT_NE(text.find("Levels started: 1, 2"), std::string::npos) << text;
    // The line break pins the end of the list, since level 2 was started but not completed.
    EXPECT_NE(text.find("Levels completed: 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("line 8: not an analytics event"), std::string::npos) << text;
}

TEST(AnalyticsSummary, AFolderWithoutEventsSaysSo) {
    verdant::test::ScratchDir dir;
    std::ostringstream out, err;
    // A missing log is a normal result, not an error, so the return is still 0.
    EXPECT_EQ(SummariseAnalytics(dir / "analytics.jsonl", out, err), 0);
    EXPECT_NE(out.str().find("No analytics events"), std::string::npos);
}

}  // namespace
