#pragma once

#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "framework/GameStateID.h"
#include "framework/UIScreen.h"

// Finds the scene's screens at start-up (default start-up order, so before
// Bootstrap), registers every screen subclass under its class, hands those
// to Bootstrap for injection, lets each connect its controls (Subscribe),
// ties the screens to the state events and closes them all:
//   StateExitEvent  -> CloseAllScreens()
//   StateEnterEvent -> TryOpenWithState(id) on every screen
// Plain UIScreen objects follow the states too but are not registered by
// class and are never injected. Two screens of one subclass are a
// configuration error that stops start-up.
//
// The registry is process-wide and lives for one scene: the manager that
// built it clears it when it is destroyed, and the next scene's manager
// builds it again.
class UIManager : public engine::Component {
    VERDANT_OBJECT(UIManager, engine::Component)

    UIManager() = default;
    UIManager(const UIManager& other) = default;

    void Start() override;
    void OnDestroy() override;

    // Opens / closes the screen registered under exactly `type`; nothing when
    // there is none.
    static void OpenScreen(const engine::TypeInfo& type);
    static void CloseScreen(const engine::TypeInfo& type);
    template <class T>
    static void OpenScreen() {
        OpenScreen(T::StaticType());
    }
    template <class T>
    static void CloseScreen() {
        CloseScreen(T::StaticType());
    }

    // The registered screen of class T. A class without a registered screen
    // is a configuration error in every build (start-up stops with a message
    // naming the class): the answer is then null, and the caller returns.
    template <class T>
    [[nodiscard]] static T* GetUIScreen() {
        UIScreen* found = FindUIScreen(T::StaticType());
        if (!found) ReportMissingScreen(T::StaticType());
        return static_cast<T*>(found);
    }
    // Null when no screen of exactly that class is registered.
    static UIScreen* FindUIScreen(const engine::TypeInfo& type);

    // Close() on every screen, in the order they were found.
    static void CloseAllScreens();
    // TryOpenWithState(id) on every screen, in the order they were found.
    void TryOpenScreenWithState(GameStateID id);

    // Every active screen found at start-up, in scene order.
    static const std::vector<engine::Ref<UIScreen>>& Screens() { return uiScreens; }
    // The registered subclasses' screens, by class, in the order found.
    static const std::vector<std::pair<const engine::TypeInfo*, engine::Ref<UIScreen>>>& ScreensByType() {
        return uiScreensByType;
    }

private:
    static void ReportMissingScreen(const engine::TypeInfo& type);
    static void Clear();

    static inline std::vector<engine::Ref<UIScreen>> uiScreens;
    static inline std::vector<std::pair<const engine::TypeInfo*, engine::Ref<UIScreen>>> uiScreensByType;
    // The manager whose start-up built the registry.
    static inline engine::Ref<UIManager> owner;
    // Last member, so the callbacks go before anything they use.
    engine::SubscriptionList subscriptions;
};
