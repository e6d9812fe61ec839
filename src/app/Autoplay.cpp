#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "components/LevelComponent.h"
#include "components/PlayerComponent.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/input/InputState.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "framework/Bootstrap.h"
#include "framework/PlayerData.h"
#include "ui/GameUIScreen.h"

namespace {

// Where the resting finger goes down, as a share of the joystick area.
constexpr engine::Vector2 kStickRest{0.5f, 0.16f};
// Seconds between progress lines in the log.
constexpr float kReportEvery = 10.0f;
// Pushing the stick this long without getting this far counts as blocked.
constexpr float kBlockedSeconds = 1.0f;
constexpr float kBlockedDistance = 0.3f;
// How long the driver steers across to get round what blocks it.
constexpr float kWayRoundSeconds = 1.2f;
// Less than this since the last way round: that side led nowhere.
constexpr float kWayRoundGain = 1.0f;

float GroundDistance(engine::Vector3 a, engine::Vector3 b) {
    return glm::length(engine::Vector2(a.x - b.x, a.z - b.z));
}

// The playing area: the collider of the scene's "Field" object, else a
// square of 10 units around the origin.
void LevelArea(engine::Vector3& centre, engine::Vector2& halfSize) {
    // The fallback is written first, so both outputs are valid even when the scene has no such
    // collider.
    centre = engine::Vector3(0.0f);
    halfSize = engine::Vector2(10.0f);
    for (engine::BoxCollider* ground : engine::FindObjectsOfType<engine::BoxCollider>()) {
        if (ground->GetGameObject()->GetName() != "Field") continue;
        const engine::Transform* t = ground->GetTransform();
        const engine::Vector3 scale = t->GetLossyScale();
        const engine::Vector3 size = ground->GetSize();
        // TransformPoint carries the collider's centre into the world, but the size has to be
        // scaled by hand: a size of 20 at scale 2 gives a half extent of 20.
        centre = t->TransformPoint(ground->GetCenter());
        halfSize = engine::Vector2(size.x * scale.x, size.z * scale.z) * 0.5f;
        return;
    }
}

}  // namespace

// ---- DriveLoopGoal ----

std::vector<engine::Vector3> DriveLoopGoal::LoopAround(engine::Vector3 centre, engine::Vector2 halfSize,
                                                       engine::Vector3 start) {
    // Far enough from the edge that the vehicle's length fits between the
    // corner and the fence.
    const engine::Vector2 inset = glm::max(halfSize - engine::Vector2(4.0f), engine::Vector2(1.0f));
    const float y = start.y;
    return {
        {centre.x + inset.x, y, centre.z - inset.y},
        {centre.x + inset.x, y, centre.z + inset.y},
        {centre.x - inset.x, y, centre.z + inset.y},
        {centre.x - inset.x, y, centre.z - inset.y},
        start,
    };
}

// Called from the first Step, when the vehicle's position is known, since that position closes the
// loop. It must also set the distance record: left at zero, no approach could beat it and the
// first waypoint would be given up.
void DriveLoopGoal::Plan(const AutoplayView& view) {
    engine::Vector3 centre;
    engine::Vector2 halfSize;
    LevelArea(centre, halfSize);
    waypoints = LoopAround(centre, halfSize, view.position);
    next = 0;
    bestDistance = GroundDistance(view.position, waypoints[0]);
    bestTime = view.time;
    engine::Log::Info("autoplay: driving a loop of {} waypoints around the level from ({:.1f}, {:.1f})",
                      waypoints.size(), view.position.x, view.position.z);
}

bool DriveLoopGoal::IsActive(const AutoplayView& view) { return view.vehicle != nullptr; }

AutoplayAction DriveLoopGoal::Step(const AutoplayView& view) {
    if (waypoints.empty()) Plan(view);
    float away = GroundDistance(view.position, waypoints[next]);
    // A gain of more than 0.25 units restarts the clock, so jitter on the spot is not progress.
    // With a best of 5.0, reaching 4.8 changes nothing while 4.7 sets a new record.
    if (away < bestDistance - 0.25f) {
        bestDistance = away;
        bestTime = view.time;
    }
    const bool stuck = view.time - bestTime > kGiveUpSeconds;
    if (away < kReachDistance || stuck) {
        if (stuck) ++skipped;
        // The start is the last waypoint, so running past the end of the list means a full loop,
        // including any waypoints that were skipped on the way.
        if (++next == waypoints.size()) {
            next = 0;
            ++loopsDone;
            engine::Log::Info("autoplay: loop {} done, back at ({:.1f}, {:.1f})", loopsDone, view.position.x,
                              view.position.z);
        }
        // The record belongs to one waypoint. Keeping the old one, near 1.5 after an arrival,
        // would make the drive to a distant corner look stuck.
        away = GroundDistance(view.position, waypoints[next]);
        bestDistance = away;
        bestTime = view.time;
    }
    const engine::Vector3 to = waypoints[next] - view.position;
    const engine::Vector2 flat(to.x, to.z);
    AutoplayAction action;
    // Normalizing a vector of almost no length would divide by zero, so the stick stays at zero
    // for that frame.
    if (glm::length(flat) > 1e-4f) action.stick = glm::normalize(flat);
    return action;
}

std::string DriveLoopGoal::Summary() const {
    return std::to_string(loopsDone) + " loop" + (loopsDone == 1 ? "" : "s") + " round the level" +
           (skipped ? " (" + std::to_string(skipped) + " waypoints given up)" : "");
}

// ---- Autoplay ----

Autoplay::Autoplay() { AddGoal(std::make_unique<DriveLoopGoal>()); }

Autoplay::~Autoplay() = default;

void Autoplay::AddGoal(std::unique_ptr<AutoplayGoal> goal) {
    // The loop drive stays last: it is what the driver does when nothing
    // else is to be done.
    const bool hasLoop = !goals.empty() && dynamic_cast<DriveLoopGoal*>(goals.back().get());
    // Adding A and then B gives the order A, B, loop. The constructor's own call finds an empty
    // list and simply appends.
    goals.insert(hasLoop ? goals.end() - 1 : goals.end(), std::move(goal));
}

void Autoplay::Look(float frameSeconds) {
    view.frame += 1;
    view.time += frameSeconds;
    Bootstrap* bootstrap = Bootstrap::Instance();
    view.game = bootstrap ? bootstrap->GetGameData() : nullptr;
    view.vehicle = view.game ? view.game->playerComponent.Get() : nullptr;
    // Looked up again only when the scene changed.
    if (!hud) hud = engine::Ref<GameUIScreen>(engine::FindObjectOfType<GameUIScreen>());
    view.hud = hud.Get();
    // Without a vehicle the last known position and the distance stay as they are.
    if (!view.vehicle) return;
    view.position = view.vehicle->GetTransform()->GetPosition();
    // The first sighting sets lastPosition too, so the distance starts at zero and does not
    // include the way from the origin.
    if (!started) {
        started = true;
        startPosition = lastPosition = view.position;
    }
    distance += GroundDistance(view.position, lastPosition);
    lastPosition = view.position;
}

void Autoplay::Feed(engine::InputState& input, float frameSeconds) {
    Look(frameSeconds);
    AutoplayAction action;
    AutoplayGoal* chosen = nullptr;
    for (auto& goal : goals) {
        if (!goal->IsActive(view)) continue;
        chosen = goal.get();
        action = goal->Step(view);
        break;
    }
    if (chosen != lastGoal && chosen) engine::Log::Info("autoplay: now trying to {}", chosen->Name());
    lastGoal = chosen;
    Steer(input, WayRound(action.stick));
    if (action.press) Tap(input, *action.press);
    WatchStars();
    if (started && view.time >= nextReport) {
        nextReport = view.time + kReportEvery;
        engine::Log::Info("autoplay: {:.0f} s, vehicle at ({:.1f}, {:.1f}), {:.1f} m driven", view.time,
                          view.position.x, view.position.z, distance);
    }
}

void Autoplay::WatchStars() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    PlayerData* player = bootstrap ? bootstrap->GetPlayerData() : nullptr;
    const LevelComponent* level = view.game ? view.game->levelComponent.Get() : nullptr;
    if (!player || !level) return;
    const int32_t stars = player->levelsData->GetStars(level->index);
    if (level->index == watchedLevel && stars > watchedStars)
        engine::Log::Info("autoplay: star {} of level {} at {:.0f} s ({} of {} points laid, {} coins)", stars,
                          level->index + 1, view.time, level->FilledPoints(), level->TotalPoints(), player->GetMoney());
    watchedLevel = level->index;
    watchedStars = stars;
}

// Goals steer straight at what they want, and a wall or a corner of the
// factory can stand in the line. As a player would, the driver then steers
// across for a moment and tries again; it keeps the side while that gets it
// somewhere (along a long wall) and takes the other when it did not (into a
// corner).
engine::Vector2 Autoplay::WayRound(engine::Vector2 stick) {
    // A vehicle held still by the game (parking, the arrival) is not blocked.
    if (glm::length(stick) <= 1e-4f || !view.game || !view.game->canMove) {
        pushStart = -1.0f;
        return stick;
    }
    const auto across = [&] { return engine::Vector2(-stick.y, stick.x) * wayRoundSide; };
    if (view.time < wayRoundUntil) return across();
    if (pushStart < 0.0f || GroundDistance(view.position, pushFrom) > kBlockedDistance) {
        pushStart = view.time;
        pushFrom = view.position;
        return stick;
    }
    if (view.time - pushStart < kBlockedSeconds) return stick;
    if (wayRounds > 0 && GroundDistance(view.position, wayRoundFrom) < kWayRoundGain) wayRoundSide = -wayRoundSide;
    ++wayRounds;
    wayRoundFrom = view.position;
    wayRoundUntil = view.time + kWayRoundSeconds;
    pushStart = -1.0f;
    engine::Log::Info("autoplay: blocked at ({:.1f}, {:.1f}); steering round to the {}", view.position.x,
                      view.position.z, wayRoundSide > 0.0f ? "left" : "right");
    return across();
}

void Autoplay::Steer(engine::InputState& input, engine::Vector2 stick) {
    engine::Joystick* joystick = view.hud ? view.hud->Joystick.Get() : nullptr;
    engine::RectTransform* area = joystick ? joystick->GetGameObject()->GetComponent<engine::RectTransform>() : nullptr;
    const bool wanted = glm::length(stick) > 1e-4f && area && area->IsLaidOut() && joystick->IsInteractable();
    if (!wanted) {
        // The flag pairs every touch down with one touch up, also when the joystick disappears or
        // stops being interactable in the middle of a drag.
        if (fingerDown) input.TouchUp(kStickFinger, fingerOrigin);
        fingerDown = false;
        return;
    }
    if (!fingerDown) {
        // The stick comes up where the finger lands; it points from the next frame on.
        const engine::UiRect rect = area->GetScreenRect();
        fingerOrigin = rect.Min() + rect.Size() * kStickRest;
        input.TouchDown(kStickFinger, fingerOrigin);
        fingerDown = true;
        return;
    }
    // The handle range is in canvas units and touches are in pixels. A full stick with a range of
    // 50 on a canvas scaled by 2 drags the finger 100 pixels from where it landed.
    const engine::Canvas* canvas = joystick->GetGameObject()->GetComponentInParent<engine::Canvas>();
    const float pixelsPerUnit = canvas ? canvas->ScaleFactor() : 1.0f;
    const float length = std::min(glm::length(stick), 1.0f);
    // Stick y is world z: the screen's up is the level's far side.
    const engine::Vector2 offset = glm::normalize(stick) * (length * joystick->GetHandleRange() * pixelsPerUnit);
    input.TouchMove(kStickFinger, fingerOrigin + offset);
}

// Down and up go in within one frame, under a finger id of their own, so a tap does not disturb
// the finger that steers. A button that is not laid out or not interactable is skipped silently.
void Autoplay::Tap(engine::InputState& input, engine::Button& button) {
    auto* rect = button.GetGameObject()->GetComponent<engine::RectTransform>();
    if (!rect || !rect->IsLaidOut() || !button.IsInteractable()) return;
    const engine::Vector2 at = rect->GetScreenRect().Center();
    input.TouchDown(kTapFinger, at);
    input.TouchUp(kTapFinger, at);
}

void Autoplay::Finish() {
    std::string goalsDone;
    for (const auto& goal : goals) {
        const std::string line = goal->Summary();
        if (line.empty()) continue;
        goalsDone += (goalsDone.empty() ? "" : ", ") + line;
    }
    if (!started) {
        engine::Log::Error("autoplay: the scene has no vehicle to drive");
        return;
    }
    engine::Log::Info(
        "autoplay: drove {:.1f} m in {} frames; {}; vehicle at ({:.1f}, {:.1f}), {:.1f} m from "
        "its start",
        distance, view.frame, goalsDone.empty() ? "nothing else done" : goalsDone, view.position.x, view.position.z,
        GroundDistance(view.position, startPosition));
}
