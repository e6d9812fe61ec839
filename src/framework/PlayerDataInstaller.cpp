#include "framework/PlayerDataInstaller.h"

#include "engine/Engine.h"
#include "engine/types/FieldReaders.h"
#include "engine/log/Log.h"
#include "framework/Bootstrap.h"
#include "framework/PlayerDataCodec.h"
#include "framework/SaveExtension.h"

VERDANT_DEFINE(PlayerDataInstaller) {
    type.Field("isTesting", &PlayerDataInstaller::isTesting)
        .Method("Save", &PlayerDataInstaller::Save)
        .Method("HandlePlayerData", &PlayerDataInstaller::HandlePlayerData);
}

// The loaded record and the owner are not carried over to a copy; its own Process provides them.
PlayerDataInstaller::PlayerDataInstaller(const PlayerDataInstaller& other)
    : Installer(other), isTesting(other.isTesting), testData(other.testData) {}

std::shared_ptr<PlayerData> PlayerDataInstaller::Load() {
    // The default record is built every time, also when a stored one exists.
    return SaveExtension::Load(saveKey, std::make_shared<PlayerData>());
}

void PlayerDataInstaller::Save() {
    // The store keeps a text equal to the one it holds as it is: nothing
    // waits for a commit when nothing changed.
    if (data) SaveExtension::Save(*data, saveKey, encoder);
}

bool PlayerDataInstaller::SaveIfChanged() {
    if (!data) return false;
    // What the store holds is what was last saved (or loaded): compared
    // whole, so no change can hide behind an equal summary.
    engine::Engine* current = engine::Engine::CurrentOrNull();
    const engine::SettingsStore* store = current ? current->Settings() : nullptr;
    if (store && store->HasKey(saveKey) && store->GetString(saveKey) == encoder.Encode(*data)) return false;
    if (owner)
        owner->SaveGame();
    else
        Save();
    return true;
}

void PlayerDataInstaller::OnApplicationQuit() {
    if (SaveIfChanged()) engine::Log::Info("the player record had changes not saved yet: saved at quit");
}

void PlayerDataInstaller::OnApplicationFocus(bool focused) {
    if (!focused) SaveIfChanged();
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
    owner = engine::Ref<Bootstrap>(bootstrap);
    bootstrap->itemsToInject.emplace_back(data.get());
    subscriptions.Add(bootstrap->SaveEvent.Subscribe([self = engine::Ref<PlayerDataInstaller>(this)] {
        if (self) self->Save();
    }));
    subscriptions.Add(data->upgradesData->OnSaveNeeded.Subscribe([owner = engine::Ref<Bootstrap>(bootstrap)] {
        if (owner) owner->SaveGame();
    }));
}
