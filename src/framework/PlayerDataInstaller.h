#pragma once

#include <memory>
#include <string_view>

#include "framework/Installer.h"
#include "framework/PlayerData.h"

// The second start-up step (Order 2): loads the player record from the
// stored-settings key "saveKey" (a fresh record when there is none, or when
// the stored one cannot be read: that one is kept under a backup key, see
// SaveExtension), hands it to Bootstrap for injection, and from then on
// writes the whole record back on every Bootstrap::SaveEvent. The upgrade
// levels' own save requests go through Bootstrap::SaveGame. Without a store
// on the engine start-up stops with a configuration error.
class PlayerDataInstaller : public Installer {
    VERDANT_OBJECT(PlayerDataInstaller, Installer)

    static constexpr std::string_view saveKey = "saveKey";

    PlayerDataInstaller() = default;
    // A copy has the settings, not the live record.
    PlayerDataInstaller(const PlayerDataInstaller& other);

    // Editor-time test switch and record; the running game reads neither.
    bool isTesting = false;
    std::shared_ptr<PlayerData> testData;
    // The live record, set by Process; owned here for the life of the scene.
    std::shared_ptr<PlayerData> data;

    int32_t Order() const override { return 2; }
    void Process() override;

    // The stored record, or a new one with the defaults.
    [[nodiscard]] std::shared_ptr<PlayerData> Load();
    // Writes `data` under saveKey.
    void Save();
    // The same as Load.
    [[nodiscard]] std::shared_ptr<PlayerData> HandlePlayerData() { return Load(); }
};
