/*
 * Fills the reference fields of game systems with matching objects once Bootstrap announces the
 * pre-start. Process() only subscribes; Inject() later gathers the candidates and the static
 * overloads match them to fields through the type registry.
 */
#include "framework/InjectionsInstaller.h"

#include "engine/types/FieldReaders.h"
#include "framework/Bootstrap.h"
#include "engine/log/Log.h"
#include "framework/GameSystem.h"

VERDANT_DEFINE(InjectionsInstaller) { type.Field("additionalInjections", &InjectionsInstaller::additionalInjections); }

void InjectionsInstaller::Process() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    if (!bootstrap) {
        engine::Log::Error("InjectionsInstaller: the scene has no Bootstrap to take the injected objects from");
        return;
    }
    // The callback holds a weak reference and tests it, so it does nothing if the installer is
    // gone.
    subscriptions.Add(bootstrap->GamePreStartEvent.Subscribe([self = engine::Ref<InjectionsInstaller>(this)] {
        if (self) self->Inject();
    }));
}

void InjectionsInstaller::Inject() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    if (!bootstrap) return;
    // A copy, so the additional assets can be appended without changing Bootstrap's own list;
    // coming last, they win over earlier fitting items.
    std::vector<engine::Ref<engine::Object>> injections = bootstrap->itemsToInject;
    for (auto& asset : additionalInjections) injections.emplace_back(asset);
    Inject(bootstrap->Systems(), injections);
}

void InjectionsInstaller::Inject(const std::vector<engine::Ref<GameSystem>>& systems,
                                 const std::vector<engine::Ref<engine::Object>>& injections) {
    if (systems.empty() || injections.empty()) return;
    Process(systems, injections);
}

void InjectionsInstaller::Process(const std::vector<engine::Ref<GameSystem>>& systems,
                                  const std::vector<engine::Ref<engine::Object>>& injections) {
    for (auto& ref : systems) {
        GameSystem* system = ref.Get();
        if (!system) continue;
        const engine::TypeInfo& type = system->GetType();
        for (const engine::FieldInfo* field : type.AllFields()) {
            if (!field->refTarget || field->isRefList || !field->setRef) continue;
            // A private field counts only when the system's concrete class declares it; one
            // inherited from a base is skipped.
            if (field->isPrivate && field->owner != &type) continue;
            // The search does not stop at a match: if items 1 and 3 both fit, item 3 is stored.
            engine::Object* fitting = nullptr;
            for (auto& item : injections)
                if (engine::Object* o = item.Get(); o && field->refTarget->IsInstance(o)) fitting = o;
            if (fitting) field->setRef(field->owner->Self(system), fitting);
        }
    }
}
