#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/Autoplay.h"
#include "engine/scene/Object.h"
#include "model/EUpgrade.h"

class UpgradesSystem;
class UpgradesUIScreen;

// Buys upgrades: once the upgrade that helps most for its price can be paid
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

    // How much an upgrade kind helps the driver, per coin: the kind the
    // driver saves for. The factory's rate first (one roll per point: it
    // sets the pace once the vehicle is quick), then capacity and speed
    // (fewer, shorter trips), then the roller.
    static float Weight(EUpgrade type);
    // The kind worth most per coin among those not at their last level;
    // with `affordable`, only among those the money pays for. False when
    // there is none.
    static bool Best(const UpgradesSystem& system, int32_t money, bool affordable, EUpgrade& best);

    // Frames to let the window pop in, and between two taps.
    static constexpr int kSettleFrames = 20;
    static constexpr int kTapGapFrames = 8;

    int Bought(EUpgrade type) const { return bought[static_cast<size_t>(type)]; }

private:
    UpgradesUIScreen* Window(const AutoplayView& view);

    engine::Ref<UpgradesUIScreen> window;
    bool going = false;
    bool shopping = false;
    int waitFrames = 0;
    int32_t moneyBeforeTap = -1;
    EUpgrade tapped = EUpgrade::PlayerSpeed;
    int visits = 0;
    std::array<int, 5> bought{};
};
