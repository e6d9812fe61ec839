#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/Autoplay.h"
#include "engine/scene/Object.h"
#include "model/EUpgrade.h"

class UpgradesSystem;
class UpgradesUIScreen;

// Buys upgrades: a hint shown in the window (the tutorial's guided purchase)
// is followed first, its button tapped. Otherwise, once the upgrade that helps most for its price can be paid
// and the vehicle has laid its load, drives onto the upgrade pad; in the
// window it taps the tab and the buy button of each upgrade it can pay for,
// best first, then the close button. Everything goes through the stick and
// taps on the window's buttons.
class BuyUpgradesGoal final : public AutoplayGoal {
public:
    const char* Name() const override { return "buy upgrades"; }
    bool IsActive(const AutoplayView& view) override;
    AutoplayAction Step(const AutoplayView& view) override;
    std::string Summary() const override;

    // How much an upgrade kind helps the driver: capacity and speed first
    // (fewer, shorter trips), then the roller's size and the factory's rate,
    // the roller's power last.
    static float Weight(EUpgrade type);
    // The kind worth most per coin among those not at their last level, each
    // level of a kind counting for less than the one before (weight / (price
    // x (1 + level))), so that purchases spread over the kinds as a player's
    // do; with `affordable`, only among those the money pays for. False when
    // there is none.
    static bool Best(const UpgradesSystem& system, int32_t money, bool affordable, EUpgrade& best);

    // Off the pad by this much (ground distance from its centre) before the
    // vehicle turns back for another visit.
    static constexpr float kLeaveDistance = 4.5f;
    // Frames to let the window pop in, and between two taps.
    static constexpr int kSettleFrames = 20;
    static constexpr int kTapGapFrames = 8;

    int Bought(EUpgrade type) const { return bought[static_cast<size_t>(type)]; }

private:
    UpgradesUIScreen* Window(const AutoplayView& view);

    engine::Ref<UpgradesUIScreen> window;
    bool going = false;
    bool shopping = false;
    bool leaveFirst = false;
    bool hintTapped = false;
    int waitFrames = 0;
    int32_t moneyBeforeTap = -1;
    EUpgrade tapped = EUpgrade::PlayerSpeed;
    int visits = 0;
    std::array<int, 5> bought{};
};
