// The real binary teaching a newcomer: a fresh data folder, the autoplay
// driver following the tutorial's arrow, and `--analytics` reading back what
// the run sent.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ScratchDir.h"

namespace {

using verdant::test::ChildProcess;

// The names of the events summary, in the order it lists them, each with its count.
std::vector<std::pair<std::string, int>> EventsByName(const std::string& summary) {
    std::vector<std::pair<std::string, int>> out;
    std::istringstream in(summary);
    bool inList = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("Events by name")) {
            inList = true;
            continue;
        }
        if (!inList) continue;
        if (!line.starts_with("  ")) break;
        std::istringstream fields(line);
        std::string name;
        int count = 0;
        fields >> name >> count;
        out.emplace_back(name, count);
    }
    return out;
}

// The first node of the tutorial in a bounded run: the factory, a first laid
// point, and the stack laid empty, each step's event sent once, in order.
TEST(TutorialRunBinary, ANewcomerFollowsTheArrowThroughTheFirstStepsAndTheEventsSayItOnce) {
    verdant::test::ScratchDir dir;
    const auto run = ChildProcess::Run(
        VERDANT_BINARY,
        {"--headless", "--autoplay", "--frames", "1500", "--seed", "1", "--data-dir", dir.Path().string()}, 280);
    ASSERT_TRUE(run.exited && run.exitCode == 0) << run.err;
    EXPECT_NE(run.err.find("Node with key: tutorialFactory completed"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("followed the tutorial arrow"), std::string::npos);

    const auto summary = ChildProcess::Run(VERDANT_BINARY, {"--analytics", "--data-dir", dir.Path().string()}, 60);
    ASSERT_TRUE(summary.exited && summary.exitCode == 0) << summary.err;
    const auto events = EventsByName(summary.out);
    const std::vector<std::pair<std::string, int>> expected = {{"first_game_launch", 1},
                                                               {"level1_started", 1},
                                                               {"tutorial_started", 1},
                                                               {"tutorial_01_factory", 1},
                                                               {"tutorial_02_grass", 1}};
    ASSERT_GE(events.size(), expected.size()) << summary.out;
    EXPECT_EQ(std::vector(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected)
        << summary.out;
    EXPECT_NE(summary.out.find(" 3. tutorial_02_grass"), std::string::npos) << summary.out;
}

}  // namespace
