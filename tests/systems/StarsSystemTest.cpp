/*
 * Lays points on small levels one by one and checks which stars StarsSystem gives, when it gives
 * them, and what is saved, paid and shown for them. A test makes a level, sets prepare if the
 * player needs earlier progress, and then calls StartWith, which builds the HUD, starts the system
 * and begins recording awards. Each record pairs a star with the number of points laid when it was
 * announced, so a star that comes a point early or late fails the comparison. The levels config is
 * shared by the tests here and decides rewards and, for level 1, the thresholds.
 */
#include "engine/core/Event.h"
#include "systems/StarsSystem.h"

#include <gtest/gtest.h>
#include "support/ParamName.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "support/ProgressScene.h"

namespace {

using progress_test::ProgressFixture;

std::vector<Star> Stars(std::initializer_list<int32_t> percents) {
    std::vector<Star> list;
    for (int32_t p : percents) list.push_back(Star{p});
    return list;
}

// Level 0 pays 40 with the first star and 120 with the third; level 1 pays
// 400 and 1200 and brings its own thresholds.
std::unique_ptr<LevelsConfig> TwoStarredLevels(std::vector<int32_t> secondLevelStars = {50, 100}) {
    // The first level gets no thresholds of its own, so tests on it run on the list given to
    // StartWith. The second uses 50 and 100 percent unless the caller passes another list.
    return std::make_unique<LevelsConfig>(std::vector<SingleLevelConfig>{
        SingleLevelConfig(nullptr, {}, {}, 1, 40, 120, 1000, 0, 0),
        SingleLevelConfig(nullptr, {}, {}, 2, 400, 1200, 1000, 0, 0, std::move(secondLevelStars)),
    });
}

// Stars count from 0, so {1, 6} means that the second star was announced with six points laid.
struct Award {
    int32_t star;
    int32_t filled;
    // Lets EXPECT_EQ compare whole lists of awards, order included.
    bool operator==(const Award&) const = default;
};

// Has to stand in the same namespace as Award, where gtest finds it by argument type and prints
// readable awards on a failure.
std::ostream& operator<<(std::ostream& out, const Award& a) { return out << "star " << a.star << " at " << a.filled; }

struct StarsSystemTest : ProgressFixture {
    // The HUD is made before the system starts. Recording begins after the start, so awards holds
    // just the stars announced from then on.
    StarsSystem* StartWith(LevelComponent* level, std::vector<Star> list) {
        MakeHud();
        StarsSystem* system = Start<StarsSystem>(level, [&](StarsSystem& s) {
            s.levelsConfig = levels.get();
            s.stars = list;
        });
        // The count is read inside the callback, at the moment of the announcement, and therefore
        // includes the point that earned the star.
        subscriptions.Add(Game().actions.OnStarGiven.Subscribe([this](int32_t star) {
            awards.push_back({star, Game().levelComponent->FilledPoints()});
        }));
        return system;
    }
    // Ends only because each LayNext raises FilledPoints; on a level that is already full it lays
    // nothing.
    void LayAll(LevelComponent& level) {
        while (level.FilledPoints() < level.TotalPoints()) LayNext(level);
    }

    // StartWith passes on levels.get(), which leaves the ownership here.
    std::unique_ptr<LevelsConfig> levels = TwoStarredLevels();
    std::vector<Award> awards;
    // Declared after awards and so destroyed before it, as the recording callback writes to
    // awards.
    engine::SubscriptionList subscriptions;
};

// The position of a percentage in percents is the number of its star, and awards lists what must
// come out, in order.
struct ThresholdCase {
    const char* name;
    int32_t points;
    std::vector<int32_t> percents;
    std::vector<Award> awards;
};

struct StarsThresholds : StarsSystemTest, testing::WithParamInterface<ThresholdCase> {};

TEST_P(StarsThresholds, AwardsEachStarOnceOnTheLaidPointThatReachesIt) {
    const ThresholdCase& c = GetParam();
    std::vector<Star> list;
    // Stars() takes an initializer_list, to which a vector does not convert, so the list is built
    // by hand.
    for (int32_t p : c.percents) list.push_back(Star{p});
    LevelComponent* level = MakeLevel(c.points);
    StarsSystem* system = StartWith(level, list);
    EXPECT_TRUE(awards.empty()) << "nothing is laid at start";
    LayAll(*level);
    EXPECT_EQ(awards, c.awards);
    // The saved count and the system's own count must both match the announcements, so a star
    // given twice or left unsaved shows up here.
    EXPECT_EQ(Player().levelsData->GetStars(0), static_cast<int32_t>(c.awards.size()));
    EXPECT_EQ(system->currentStarsCount, static_cast<int32_t>(c.awards.size()));
}

// A threshold is percent times points, cut to a whole number: 30 percent of 101 is 30.3, so the
// star comes with point 30. In the last case the list ends at 80 percent, so points 9 and 10 award
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Levels, StarsThresholds,
    testing::Values(ThresholdCase{"TenPoints", 10, {30, 60, 100}, {{0, 3}, {1, 6}, {2, 10}}},
                    // 3.3 and 6.6 points: the count is truncated.
                    ThresholdCase{"ElevenPoints", 11, {30, 60, 100}, {{0, 3}, {1, 6}, {2, 11}}},
                    // Half of seven falls between the 3rd and the 4th point.
                    ThresholdCase{"HalfOfSeven", 7, {50}, {{0, 3}}},
                    ThresholdCase{"HundredAndOnePoints", 101, {30, 60, 100}, {{0, 30}, {1, 60}, {2, 101}}},
                    // 30 and 39 percent of five are both one point: both come with it.
                    ThresholdCase{"TwoThresholdsOneCount", 5, {30, 39, 100}, {{0, 1}, {1, 1}, {2, 5}}},
                    // 30 percent of three is no whole point: the first laid point earns it.
                    ThresholdCase{"TooFewPointsForAShare", 3, {30, 60, 100}, {{0, 1}, {1, 1}, {2, 3}}},
                    ThresholdCase{"AFourthStar", 10, {20, 40, 60, 80}, {{0, 2}, {1, 4}, {2, 6}, {3, 8}}}),
    verdant::test::ParamName{});

TEST_F(StarsSystemTest, SavesEachStarBeforeAnnouncingIt) {
    // Hides the fixture's member of the same name. The callbacks held here capture locals of this
    // test, which are gone once the body returns.
    engine::SubscriptionList subscriptions;
    LevelComponent* level = MakeLevel(10);
    StartWith(level, Stars({30, 60, 100}));
    std::vector<int32_t> savedStars;
    // Notes the star count as it stands at each save; the last entry is the newest saved state.
    subscriptions.Add(bootstrap->SaveEvent.Subscribe([&] { savedStars.push_back(Player().levelsData->GetStars(0)); }));
    std::vector<std::string> seen;
    subscriptions.Add(Game().actions.OnStarGiven.Subscribe([&](int32_t star) {
        // What the tutorial and the panel react to is already on disk.
        ASSERT_FALSE(savedStars.empty());
        // The saved value is a count and star is an index: star 0 must find 1 already saved.
        EXPECT_EQ(savedStars.back(), star + 1);
        // A failed ASSERT above returns from this callback only, and the star is then missing from
        // seen as well.
        seen.push_back("star " + std::to_string(star));
    }));
    LayAll(*level);
    EXPECT_EQ(seen, (std::vector<std::string>{"star 0", "star 1", "star 2"}));
}

TEST_F(StarsSystemTest, FirstAndThirdStarPayTheCurrentLevelsRewardsAndTheSecondUnlocks) {
    engine::SubscriptionList subscriptions;
    LevelComponent* level = MakeLevel(10);
    StartWith(level, Stars({30, 60, 100}));
    std::vector<int32_t> paid;
    subscriptions.Add(Game().actions.OnAddMoney.Subscribe([&](int32_t value) { paid.push_back(value); }));
    // Three points of ten reach the 30 percent of the first star; the next three reach 60 percent.
    for (int i = 0; i < 3; ++i) LayNext(*level);
    EXPECT_EQ(paid, (std::vector<int32_t>{40}));
    EXPECT_FALSE(panel->message->IsActiveSelf());
    for (int i = 0; i < 3; ++i) LayNext(*level);
    EXPECT_EQ(paid, (std::vector<int32_t>{40})) << "the second star pays nothing";
    EXPECT_TRUE(panel->message->IsActiveSelf()) << "the level-unlock message plays";
    // The rewards follow the player's current level, not the level object.
    Player().levelIndex = 1;
    // The last star comes with the tenth point and pays 1200, where level 0 would have paid 120.
    LayAll(*level);
    EXPECT_EQ(paid, (std::vector<int32_t>{40, 1200}));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(panel->EnableStars[i]->GetGameObject()->IsActiveSelf()) << i;
}

TEST_F(StarsSystemTest, ALevelHoldingEveryStarFillsTheSliderAndAwardsNothing) {
    LevelComponent* level = MakeLevel(10);
    // Must be set before StartWith, so that the system starts with the three stars already held.
    prepare = [](PlayerData& p) {
        for (int i = 0; i < 3; ++i) p.levelsData->AddStar(0);
    };
    StartWith(level, Stars({30, 60, 100}));
    // A maximum unlike the level's ten points tells a filled slider apart from one that follows
    // progress, which would read 2 after two points.
    slider->SetMaxValue(25.0f);
    engine::LogCapture log;
    LayNext(*level);
    LayNext(*level);
    EXPECT_TRUE(awards.empty());
    EXPECT_EQ(slider->GetValue(), 25.0f);
    EXPECT_EQ(Player().levelsData->GetStars(0), 3);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "totalCountPoints"));
}

TEST_F(StarsSystemTest, LogsTheCountsOnEveryLaidPointAndKeepsTheSliderInStep) {
    LevelComponent* level = MakeLevel(10);
    StartWith(level, Stars({30, 60, 100}));
    engine::LogCapture log;
    LayNext(*level);
    // The needed 3 is 30 percent of the ten points, the threshold of the star still to be won.
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Info, "totalCountPoints: 10    currentCountFilledPoints: 1    neededToStar: 3"));
    EXPECT_EQ(slider->GetMaxValue(), 10.0f);
    EXPECT_EQ(slider->GetValue(), 1.0f);
}

TEST_F(StarsSystemTest, ALevelsOwnThresholdsReplaceTheDefaultOnes) {
    LevelComponent* level = MakeLevel(10, 1);
    prepare = [](PlayerData& p) { p.levelIndex = 1; };
    StartWith(level, Stars({30, 60, 100}));
    LayAll(*level);
    // Half and all of ten points. The default list would have given three stars, at 3, 6 and 10.
    EXPECT_EQ(awards, (std::vector<Award>{{0, 5}, {1, 10}}));
    EXPECT_EQ(Player().levelsData->GetStars(1), 2);
}

TEST_F(StarsSystemTest, ALevelChangeShowsTheNewLevelsSavedStarsAndProgress) {
    LevelComponent* first = MakeLevel(10, 0);
    StartWith(first, Stars({30, 60, 100}));
    for (int i = 0; i < 3; ++i) LayNext(*first);

    LevelComponent* second = MakeLevel(8, 1);
    Player().levelIndex = 1;
    Player().levelsData->AddStar(1);
    // The points are filled directly instead of being laid. Four of eight is the 50 percent of
    // level 1's first star, but that star is already saved and must not be given again.
    for (int32_t key : {0, 1, 2, 3}) second->Point(key)->SetFilled(true);
    // The index, the saved star and the level object are all in place before LevelChanged is sent,
    // because the checks below expect its handlers to have read them.
    Game().levelComponent = second;
    Game().actions.LevelChanged();

    EXPECT_TRUE(panel->EnableStars[0]->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(panel->EnableStars[1]->GetGameObject()->IsActiveSelf());
    // A star that is held shows its star image in place of its progress icon; the next one still
    // shows the icon.
    EXPECT_FALSE(panel->ProgressIcons[0]->GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(panel->ProgressIcons[1]->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(slider->GetMaxValue(), 8.0f);
    EXPECT_EQ(slider->GetValue(), 4.0f);
    // The single award is the first level's star 0, won before the change.
    EXPECT_EQ(awards.size(), 1u) << "a level change awards nothing by itself";
    // Level 1's own list: its second star comes with the 8th point (100 percent).
    for (int i = 0; i < 4; ++i) LayNext(*second);
    EXPECT_EQ(awards.back(), (Award{1, 8}));
}

}  // namespace
