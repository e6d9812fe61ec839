/*
 * Starts the shared social SDK and pauses game time while its interface hides the game. Start
 * either activates an SDK that is already initialised or initialises it and leaves activation to
 * InitCallback. The SDK lives in one static slot, which Sdk fills with the local implementation
 * whenever it is empty.
 */
#include "services/FacebookSingleton.h"

#include "engine/core/Time.h"
#include "engine/log/Log.h"

VERDANT_DEFINE(FacebookSingleton) {}

void LocalSocialSdk::Init(InitComplete onInitComplete, HideGame onHideGame) {
    // Set before the callback runs, because InitCallback asks IsInitialized and would otherwise
    // log a failure instead of activating.
    initialized = true;
    hideGame = std::move(onHideGame);
    if (onInitComplete) onInitComplete();
}

void LocalSocialSdk::ActivateApp() {
    ++activations;
    engine::Log::Info("Social network: app activated");
}

namespace {
std::unique_ptr<SocialSdk>& SdkSlot() {
    static std::unique_ptr<SocialSdk> sdk;
    return sdk;
}
}  // namespace

SocialSdk& FacebookSingleton::Sdk() {
    std::unique_ptr<SocialSdk>& sdk = SdkSlot();
    if (!sdk) sdk = std::make_unique<LocalSocialSdk>();
    return *sdk;
}

void FacebookSingleton::SetSdk(std::unique_ptr<SocialSdk> sdk) { SdkSlot() = std::move(sdk); }

void FacebookSingleton::Start() {
    SocialSdk& sdk = Sdk();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    // The callbacks may be kept by the SDK after Start returns, so each holds a Ref and tests it
    // before use.
    const engine::Ref<FacebookSingleton> self(this);
    sdk.Init(
        [self] {
            if (self) self->InitCallback();
        },
        [self](bool shown) {
            if (self) self->OnHideGame(shown);
        });
}

void FacebookSingleton::InitCallback() {
    SocialSdk& sdk = Sdk();
    if (sdk.IsInitialized())
        sdk.ActivateApp();
    else
        engine::Log::Error("Failed to Initialize the Facebook SDK");
}

void FacebookSingleton::OnHideGame(bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }
