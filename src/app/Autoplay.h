#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "ui/GameUIScreen.h"

class GameData;
class PlayerComponent;

namespace engine {
class Button;
class InputState;
}  // namespace engine

// What the autoplay driver sees of the game each frame. Goals read the scene
// through it to decide where to steer; they never change game state.
struct AutoplayView {
    GameData* game = nullptr;
    GameUIScreen* hud = nullptr;
    PlayerComponent* vehicle = nullptr;
    // The vehicle's world position (zero without a vehicle).
    engine::Vector3 position{0.0f};
    int64_t frame = 0;
    float time = 0.0f;  // seconds since autoplay started, simulated
};

// What a goal asks of the controls for one frame: the stick, as a world
// direction on the ground (x, z; length 0..1, zero releases the stick), and
// optionally a button to tap.
struct AutoplayAction {
    engine::Vector2 stick{0.0f};
    engine::Button* press = nullptr;
};

// One thing the driver may want to do (fetch rolls, lay grass, buy an
// upgrade, drive a loop...). Every frame the driver asks its goals in
// priority order and the first one that is active decides that frame's
// controls.
class AutoplayGoal {
public:
    virtual ~AutoplayGoal() = default;
    // For the log.
    virtual const char* Name() const = 0;
    // Whether this goal wants the controls now.
    virtual bool IsActive(const AutoplayView& view) = 0;
    // This frame's controls; called only while active.
    virtual AutoplayAction Step(const AutoplayView& view) = 0;
    // A line for the summary at the end of the run; empty for none.
    virtual std::string Summary() const { return {}; }
};

// Drives around the level area: to each corner of a rectangle inset from the
// ground's edge, then back to where the vehicle started, over and over.
class DriveLoopGoal final : public AutoplayGoal {
public:
    const char* Name() const override { return "drive a loop"; }
    bool IsActive(const AutoplayView& view) override;
    AutoplayAction Step(const AutoplayView& view) override;
    std::string Summary() const override;

    int LoopsDone() const { return loopsDone; }
    const std::vector<engine::Vector3>& Waypoints() const { return waypoints; }

    // The corners of the loop inside a ground area of half extents
    // `halfSize` around `centre`, then `start`.
    static std::vector<engine::Vector3> LoopAround(engine::Vector3 centre, engine::Vector2 halfSize,
                                                   engine::Vector3 start);

    // Within this distance a waypoint counts as reached.
    static constexpr float kReachDistance = 1.5f;
    // A waypoint not come closer to within this time is skipped.
    static constexpr float kGiveUpSeconds = 6.0f;

private:
    void Plan(const AutoplayView& view);

    std::vector<engine::Vector3> waypoints;
    size_t next = 0;
    int loopsDone = 0;
    float bestDistance = 0.0f;
    float bestTime = 0.0f;
    int skipped = 0;
};

// The --autoplay driver: plays the game the way a person does, through the
// player's inputs only. Each frame, after the platform's events and before
// the UI routes pointers, it asks its goals what to do and turns the answer
// into a finger on the HUD's joystick (down where the stick rests, then
// dragged in the wanted direction) and taps on buttons. It works the same
// with and without a window.
class Autoplay {
public:
    Autoplay();
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Goals are asked in the order they were added; the loop drive is last.
    void AddGoal(std::unique_ptr<AutoplayGoal> goal);

    // Once per frame, before ui.ProcessInput.
    void Feed(engine::InputState& input, float frameSeconds);
    // Logs what the run did (distance, loops, where the vehicle is).
    void Finish();

    float DistanceDriven() const { return distance; }
    const AutoplayView& View() const { return view; }

    // Finger ids of the driver (far from the platform's own).
    static constexpr int kStickFinger = 9001;
    static constexpr int kTapFinger = 9002;

private:
    void Look(float frameSeconds);
    // Logs each star the level in play gains, with the time.
    void WatchStars();
    // The goal's stick, or a way round what has blocked it for a while.
    engine::Vector2 WayRound(engine::Vector2 stick);
    void Steer(engine::InputState& input, engine::Vector2 stick);
    void Tap(engine::InputState& input, engine::Button& button);

    std::vector<std::unique_ptr<AutoplayGoal>> goals;
    AutoplayGoal* lastGoal = nullptr;
    engine::Ref<GameUIScreen> hud;
    AutoplayView view;
    bool fingerDown = false;
    engine::Vector2 fingerOrigin{0.0f};
    bool started = false;
    engine::Vector3 startPosition{0.0f};
    engine::Vector3 lastPosition{0.0f};
    float distance = 0.0f;
    float nextReport = 0.0f;
    float pushStart = -1.0f;
    engine::Vector3 pushFrom{0.0f};
    float wayRoundUntil = -1.0f;
    float wayRoundSide = 1.0f;
    engine::Vector3 wayRoundFrom{0.0f};
    int wayRounds = 0;
    int32_t watchedLevel = -1;
    int32_t watchedStars = 0;
};
