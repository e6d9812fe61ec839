#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/types/TypeRegistry.h"
#include "framework/GameSystemWithScreen.h"
#include "model/EUpgrade.h"
#include "systems/ZoneDock.h"
#include "ui/UpgradesUIScreen.h"

namespace engine {
class Transform;
}
class UpgradeConfig;

// The analytics key of one upgrade kind: a purchase sends EventKey followed
// by the level it leads to plus one.
struct AnalyticsInfo {
    VERDANT_VALUE(AnalyticsInfo)

    EUpgrade Type = EUpgrade::PlayerSpeed;
    std::string EventKey;
};

// Sells the five upgrades. Driving into the upgrade zone parks the vehicle on
// the zone's spot, then opens the window, swings the camera in and fills the
// buttons; a press buys when the money reaches the price and the level is
// below its last. A purchase takes the money, raises and saves the level,
// refreshes every button, sends its analytics event, plays the vehicle's
// upgrade effect (not for the factory's speed) and raises OnUpgraded, on
// which the movement, stack, roller and factory systems read their values
// again. Any hiding of the window frees the vehicle and swings the camera
// back; leaving the zone does nothing.
class UpgradesSystem : public GameSystemWithScreen<UpgradesUIScreen> {
    VERDANT_OBJECT(UpgradesSystem, GameSystemWithScreen<UpgradesUIScreen>)

    UpgradesSystem() = default;
    UpgradesSystem(const UpgradesSystem& other);

    void OnInit() override;

    // Level, price, bar, MAX mark and buyable look of every button.
    void UpdateWindow();
    // On the vehicle's trigger enter: parks it when `other` is the upgrade zone.
    void OpenUpgradesWindow(engine::Transform* other);
    void SetCameraPosition(float distance, const engine::Vector3& rotation);
    // Whether `type` can be bought now; buys it too when `needBuy`.
    bool CheckOpportunityToBuy(EUpgrade type, bool needBuy);
    // The window's press handler.
    void Upgrade(EUpgrade type);
    void Buy(EUpgrade type, int32_t price);
    void SendEvent(EUpgrade type);

    // The first of upgradeConfigs for `type`; none when it has none.
    [[nodiscard]] const UpgradeConfig* ConfigFor(EUpgrade type) const;
    [[nodiscard]] bool IsParked() const { return parked; }
    const ZoneDock& Dock() const { return dock; }

    std::vector<engine::Ref<UpgradeConfig>> upgradeConfigs;
    float defaultDistance = 16.0f;
    float upgradeDistance = 7.0f;
    engine::Vector3 defaultRotation{0.0f};
    engine::Vector3 upgradeRotation{0.0f};
    std::vector<AnalyticsInfo> analyticsInfos;

private:
    ZoneDock dock;
    // Between the end of parking and the next hiding of the window.
    bool parked = false;
};
