#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Asset.h"
#include "framework/Installer.h"

class GameSystem;

// The injection step (Order 100). When Bootstrap raises GamePreStartEvent it
// fills the fields of every game system by declared type from
// Bootstrap::itemsToInject followed by additionalInjections.
//
// Rule: for each system and each reference field of its class (declared by
// the class itself whatever its visibility, or inherited unless the base
// keeps it private), the last object of the list that is an instance of the
// field's declared class (or a subclass) is stored in the field, replacing
// what was there. Fields no object fits, lists and plain values are left
// alone; objects are shared, never copied; only systems are injected into.
class InjectionsInstaller : public Installer {
    VERDANT_OBJECT(InjectionsInstaller, Installer)

    InjectionsInstaller() = default;
    InjectionsInstaller(const InjectionsInstaller& other) = default;

    int32_t Order() const override { return 100; }
    // Subscribes Inject() to Bootstrap::GamePreStartEvent; nothing else.
    void Process() override;

    void Inject();
    // Does nothing when either list is empty.
    static void Inject(const std::vector<engine::Ref<GameSystem>>& systems,
                       const std::vector<engine::Ref<engine::Object>>& injections);
    static void Process(const std::vector<engine::Ref<GameSystem>>& systems,
                        const std::vector<engine::Ref<engine::Object>>& injections);

    // Configuration assets set in the scene, injected after itemsToInject.
    std::vector<engine::Ref<engine::Asset>> additionalInjections;

private:
    // Last member, so the callbacks go before anything they use.
    engine::SubscriptionList subscriptions;
};
