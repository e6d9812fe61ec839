#include "framework/PlayerDataInstaller.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/Bootstrap.h"
#include "framework/PlayerDataCodec.h"
#include "framework/SaveExtension.h"

VERDANT_DEFINE(PlayerDataInstaller) {
    type.Field("isTesting", &PlayerDataInstaller::isTesting)
        .Method("Save", &PlayerDataInstaller::Save)
        .Method("HandlePlayerData", &PlayerDataInstaller::HandlePlayerData);
}

PlayerDataInstaller::PlayerDataInstaller(const PlayerDataInstaller& other)
    : Installer(other), isTesting(other.isTesting), testData(other.testData) {}

std::shared_ptr<PlayerData> PlayerDataInstaller::Load() {
    // The default record is built every time, also when a stored one exists.
    return SaveExtension::Load(saveKey, std::make_shared<PlayerData>());
}

void PlayerDataInstaller::Save() {
    if (data) SaveExtension::Save(*data, saveKey);
}

void PlayerDataInstaller::Process() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    if (!bootstrap) {
        engine::Log::Error("PlayerDataInstaller: the scene has no Bootstrap to hand the player record to");
        return;
    }
    if (!engine::Engine::Current().Settings()) {
        bootstrap->FailConfiguration(
            "no stored-settings store is set on the engine, so the player record can be neither loaded nor saved");
        return;
    }
    data = Load();
    bootstrap->itemsToInject.emplace_back(data.get());
    bootstrap->SaveEvent.Subscribe([self = engine::Ref<PlayerDataInstaller>(this)] {
        if (self) self->Save();
    });
    data->upgradesData->OnSaveNeeded.Subscribe([owner = engine::Ref<Bootstrap>(bootstrap)] {
        if (owner) owner->SaveGame();
    });
}
