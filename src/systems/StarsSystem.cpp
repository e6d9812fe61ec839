/*
 * Compares the laid points of the level in place with its star thresholds and awards what has been
 * reached. StarsProcess runs per laid point: it loads the saved star count, lets CalculatePercents
 * award, then moves the slider. Each award goes through GivePlayerStar, which raises the event and
 * updates the panel. A level change takes two steps: ShowChosenLevel shows the chosen level by
 * player->levelIndex, and RecalculateLevelStars reads the real points once that level is there.
 * currentStarsCount is a working copy of the saved count and doubles as the index of the next star
 * to earn.
 */
#include "systems/StarsSystem.h"

#include <algorithm>

#include "components/LevelComponent.h"
#include "components/ProgressPanelComponent.h"
#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"
#include "engine/log/Log.h"
#include "framework/Bootstrap.h"

VERDANT_DEFINE(Star) {
    type.Field("Percents", &Star::Percents);
    engine::FieldRange(type.Info(), "Percents", 0, 100);
}

VERDANT_DEFINE(StarsSystem) {
    type.Field("levelsConfig", &StarsSystem::levelsConfig)
        .Field("stars", &StarsSystem::stars)
        .Field("currentStarsCount", &StarsSystem::currentStarsCount)
        .Method("StarsProcess", &StarsSystem::StarsProcess)
        .Method("RecalculateLevelStars", &StarsSystem::RecalculateLevelStars);
    GameSystem::DescribeCallbacks(type);
    engine::FieldCount(type.Info(), "stars", 1, 10);
    engine::FieldRange(type.Info(), "currentStarsCount", 0, 10);
}

namespace {

ProgressPanelComponent* Panel(GameUIScreen* screen) { return screen ? screen->ProgressPanelComponent.Get() : nullptr; }

// Returns a pointer into the config list, or null when the list is missing or the index lies
// outside it; callers must test it.
const SingleLevelConfig* ConfigAt(const LevelsConfig* levels, int32_t index) {
    if (!levels || index < 0 || static_cast<size_t>(index) >= levels->Configs().size()) return nullptr;
    return &levels->Configs()[static_cast<size_t>(index)];
}

}  // namespace

void StarsSystem::OnInit() {
    subscriptions.Add(game->actions.OnGrassInteract.Subscribe([this] { StarsProcess(); }));
    subscriptions.Add(game->actions.OnLevelChanged.Subscribe([this] { RecalculateLevelStars(); }));
    subscriptions.Add(game->actions.OnLevelNeedChange.Subscribe([this] { ShowChosenLevel(); }));
    // This loads currentStarsCount, and may award stars for points already laid, before
    // InitProgress reads the count.
    StarsProcess();
    if (ProgressPanelComponent* panel = Panel(screen.Get())) panel->InitProgress(currentStarsCount);
    if (GameUIScreen* hud = screen.Get()) hud->ShowLevel(player->levelIndex);
}

const SingleLevelConfig* StarsSystem::CurrentConfig() const {
    // The index comes from the level in place, not from player->levelIndex, which can already name
    // the next level while the old one is leaving.
    const LevelComponent* level = game ? game->levelComponent.Get() : nullptr;
    return level ? ConfigAt(levelsConfig.Get(), level->index) : nullptr;
}

int32_t StarsSystem::StarCount() const {
    const SingleLevelConfig* config = CurrentConfig();
    // StarPercents chooses its list by the same test. The two must agree, or an index below
    // StarCount() could fall outside the list read there.
    if (config && !config->StarPercents().empty()) return static_cast<int32_t>(config->StarPercents().size());
    return static_cast<int32_t>(stars.size());
}

int32_t StarsSystem::StarPercents(int32_t starIndex) const {
    const SingleLevelConfig* config = CurrentConfig();
    const size_t i = static_cast<size_t>(starIndex);
    // An index outside the list makes at() throw; a negative one has become a huge size_t by then.
    if (config && !config->StarPercents().empty()) return config->StarPercents().at(i);
    return stars.at(i).Percents;
}

int32_t StarsSystem::NeededPoints(int32_t total, int32_t starIndex) const {
    // The product in 64 bits: a large level at a large percent must not wrap.
    const int64_t product = static_cast<int64_t>(total) * StarPercents(starIndex);
    // The division truncates: 250 points at 33 percent give 8250 / 100 = 82. For 3 points at 20
    // percent it gives 0, which the clamp raises to 1.
    const int64_t needed = product / 100;
    // A star is earned by laying grass, never by a level too small for its
    // share to reach one point.
    return static_cast<int32_t>(std::clamp<int64_t>(needed, 1, INT32_MAX));
}

void StarsSystem::StarsProcess() {
    LevelComponent* level = game->levelComponent.Get();
    if (!level) return;
    // The count is read afresh from the saved data at each laid point, so it follows the level in
    // place.
    currentStarsCount = player->levelsData->GetStars(level->index);
    // With three stars this holds from a count of 3 on: nothing is left to award, and the bar is
    // pinned to its maximum whatever the points say.
    if (currentStarsCount > StarCount() - 1) {
        ProgressPanelComponent* panel = Panel(screen.Get());
        if (panel && panel->StarsSlider) panel->StarsSlider->SetValue(panel->StarsSlider->GetMaxValue());
        return;
    }
    const int32_t total = level->TotalPoints();
    const int32_t filled = level->FilledPoints();
    CalculatePercents(total, filled);
    UpdateSlider(total, filled);
}

void StarsSystem::CalculatePercents(int32_t totalCountPoints, int32_t currentCountFilledPoints) {
    LevelComponent* level = game->levelComponent.Get();
    if (!level) return;
    // A level of 2 points with stars at 30, 60 and 100 percent needs 1, 1 and 2 points. The first
    // laid point therefore goes round twice and awards stars 0 and 1; the third pass finds 1 below
    // 2 and returns.
    while (currentStarsCount >= 0 && currentStarsCount < StarCount()) {
        const int32_t needed = NeededPoints(totalCountPoints, currentStarsCount);
        engine::Log::Info("totalCountPoints: {0}    currentCountFilledPoints: {1}    neededToStar: {2}",
                          totalCountPoints, currentCountFilledPoints, needed);
        // The first star not reached ends the pass, so a later star with a lower threshold waits
        // for its turn.
        if (currentCountFilledPoints < needed) return;
        // Saved before it is announced: what listeners show is already kept.
        const int32_t awarded = currentStarsCount;
        player->levelsData->AddStar(level->index);
        if (Bootstrap* bootstrap = Bootstrap::Instance()) bootstrap->SaveGame();
        // The count moves on before the star is announced, which is why its index was kept in
        // `awarded`.
        currentStarsCount += 1;
        GivePlayerStar(awarded);
    }
}

void StarsSystem::UpdateSlider(int32_t totalCountPoints, int32_t currentCountFilledPoints) {
    ProgressPanelComponent* panel = Panel(screen.Get());
    if (!panel || !panel->StarsSlider) return;
    // The bar runs in points and not percent, so its maximum must follow the level's total before
    // the value is set.
    panel->StarsSlider->SetMaxValue(static_cast<float>(totalCountPoints));
    panel->StarsSlider->SetValue(static_cast<float>(currentCountFilledPoints));
}

void StarsSystem::RecalculateLevelStars() {
    LevelComponent* level = game->levelComponent.Get();
    if (!level) return;
    // Stars are held per level, so the count is replaced by that of the new level. Nothing is
    // awarded here; that waits for the next StarsProcess.
    currentStarsCount = player->levelsData->GetStars(level->index);
    if (ProgressPanelComponent* panel = Panel(screen.Get())) panel->InitProgress(currentStarsCount);
    if (GameUIScreen* hud = screen.Get()) hud->ShowLevel(level->index);
    UpdateSlider(level->TotalPoints(), level->FilledPoints());
}

void StarsSystem::ShowChosenLevel() {
    // The old level takes a moment to leave: the HUD shows the chosen one at
    // once (its number and saved stars; the bar fills once its points are
    // laid out).
    currentStarsCount = player->levelsData->GetStars(player->levelIndex);
    ProgressPanelComponent* panel = Panel(screen.Get());
    if (panel) panel->InitProgress(currentStarsCount);
    if (GameUIScreen* hud = screen.Get()) hud->ShowLevel(player->levelIndex);
    if (panel && panel->StarsSlider) {
        // StarCount() would still answer for the level in place, so the panel's own number of
        // stars decides whether the bar shows full.
        const bool allStars = currentStarsCount >= static_cast<int32_t>(panel->EnableStars.size());
        panel->StarsSlider->SetValue(allStars ? panel->StarsSlider->GetMaxValue() : 0.0f);
    }
}

void StarsSystem::GivePlayerStar(int32_t starIndex) {
    // The event goes out before the panel is looked up, so listeners hear of the star even without
    // a HUD.
    game->actions.StarGiven(starIndex);
    ProgressPanelComponent* panel = Panel(screen.Get());
    if (!panel) return;
    const SingleLevelConfig* rewards = ConfigAt(levelsConfig.Get(), player->levelIndex);
    switch (starIndex) {
        case 0:
            panel->AddStar(0, rewards ? rewards->MoneyRewardFirst() : 0);
            break;
        case 1: {
            const LevelsConfig* levels = levelsConfig.Get();
            // With 5 configured levels, index 3 has a next level (4 < 5) and index 4 has none (5 <
            // 5 fails).
            const bool nextLevelExists = levels && player->levelIndex >= 0 &&
                                         static_cast<size_t>(player->levelIndex) + 1 < levels->Configs().size();
            panel->AddStar(1, 0, nextLevelExists);
            break;
        }
        case 2:
            panel->AddStar(2, rewards ? rewards->MoneyRewardSecond() : 0);
            break;
        // Stars past the third are saved and announced like the others, but show nothing on the
        // panel.
        default:
            break;
    }
}
