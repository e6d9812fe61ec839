#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Event.h"
#include "framework/Bootstrap.h"
#include "framework/Installer.h"
#include "framework/PlayerData.h"
#include "framework/PlayerDataCodec.h"

// The second start-up step (Order 2): loads the player record from the
// stored-settings key "saveKey" (a fresh record when there is none, or when
// the stored one cannot be read: that one is kept under a backup key, see
// SaveExtension), hands it to Bootstrap for injection, and from then on
// writes the whole record back on every Bootstrap::SaveEvent. The upgrade
// levels' own save requests go through Bootstrap::SaveGame. At quit and when
// the game loses focus, a record changed since it was loaded or last saved
// (a coin's credit, say, which asks for no save of its own) is saved through
// Bootstrap::SaveGame, before the store commits. Without a store on the
// engine start-up stops with a configuration error.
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
    // Writes the record's text keeping what it wrote, so that a save after a
    // small change (a point laid) costs that change, not the whole record.
    PlayerDataCodec::Encoder encoder;

    int32_t Order() const override { return 2; }
    void Process() override;

    // The stored record, or a new one with the defaults.
    [[nodiscard]] std::shared_ptr<PlayerData> Load();
    // Writes `data` under saveKey.
    void Save();
    // The same as Load.
    [[nodiscard]] std::shared_ptr<PlayerData> HandlePlayerData() { return Load(); }

    // Asks Bootstrap for a save when `data`'s text differs from what the
    // store holds under saveKey (what was loaded or last saved); returns
    // whether it did.
    bool SaveIfChanged();

    void OnApplicationQuit() override;
    void OnApplicationFocus(bool focused) override;

private:
    engine::Ref<Bootstrap> owner;
    // Last member, so the callbacks go before anything they use.
    engine::SubscriptionList subscriptions;
};
