#pragma once

#include <functional>
#include <memory>

#include "framework/DontDestroySingleton.h"

// The social network's SDK as the game uses it. The game ships with a local
// stand-in (LocalSocialSdk); a real SDK is another implementation.
class SocialSdk {
public:
    using InitComplete = std::function<void()>;
    // Called with whether the game is shown when the SDK's own interface covers or uncovers it.
    using HideGame = std::function<void(bool isGameShown)>;

    virtual ~SocialSdk() = default;
    [[nodiscard]] virtual bool IsInitialized() const = 0;
    virtual void Init(InitComplete onInitComplete, HideGame onHideGame) = 0;
    virtual void ActivateApp() = 0;
};

// Initialises at once and reports each activation to the log; it has no
// interface of its own, so it never hides the game.
class LocalSocialSdk final : public SocialSdk {
public:
    [[nodiscard]] bool IsInitialized() const override { return initialized; }
    void Init(InitComplete onInitComplete, HideGame onHideGame) override;
    void ActivateApp() override;

    [[nodiscard]] int Activations() const { return activations; }

private:
    bool initialized = false;
    int activations = 0;
    HideGame hideGame;
};

// Starts the social network's SDK once per launch, before its first frame,
// and freezes the game's time while the SDK's interface covers it.
class FacebookSingleton : public DontDestroySingleton<FacebookSingleton> {
    VERDANT_OBJECT(FacebookSingleton, DontDestroySingleton<FacebookSingleton>)

    FacebookSingleton() = default;
    FacebookSingleton(const FacebookSingleton& other) : DontDestroySingleton(other) {}

    void Start() override;

    // The SDK all instances use; the local stand-in unless one was set.
    static SocialSdk& Sdk();
    static void SetSdk(std::unique_ptr<SocialSdk> sdk);

    void InitCallback();
    void OnHideGame(bool isGameShown);
};
