#include "framework/UIManager.h"

#include <string>

#include "engine/Engine.h"
#include "engine/scene/ObjectName.h"
#include "engine/log/Log.h"
#include "framework/Bootstrap.h"

VERDANT_DEFINE(UIManager) {
    type.Method("TryOpenScreenWithState", &UIManager::TryOpenScreenWithState)
        .StaticMethod("CloseAllScreens", &UIManager::CloseAllScreens);
}

void UIManager::Start() {
    Clear();
    owner = engine::Ref<UIManager>(this);
    Bootstrap* bootstrap = Bootstrap::Instance();

    for (UIScreen* screen : engine::FindObjectsOfType<UIScreen>()) uiScreens.emplace_back(screen);

    for (auto& ref : uiScreens) {
        const engine::TypeInfo* type = &ref->GetType();
        if (type == &UIScreen::StaticType()) continue;
        if (UIScreen* existing = FindUIScreen(*type)) {
            FailConfiguration("two UI screens of class " + type->Name() + " (objects " + engine::ObjectName(*existing) +
                              " and " + engine::ObjectName(*ref) + "); a scene holds one screen per class");
            return;
        }
        uiScreensByType.emplace_back(type, ref);
    }

    if (!bootstrap)
        engine::Log::Error(
            "UIManager: the scene has no Bootstrap; the screens are not injected and do not follow the game states");

    for (auto& [type, ref] : uiScreensByType) {
        if (bootstrap) bootstrap->itemsToInject.emplace_back(ref);
        if (UIScreen* screen = ref.Get()) screen->Subscribe();
    }

    if (bootstrap) {
        subscriptions.Add(bootstrap->StateEnterEvent.Subscribe([self = engine::Ref<UIManager>(this)](GameStateID id) {
            if (self) self->TryOpenScreenWithState(id);
        }));
        subscriptions.Add(bootstrap->StateExitEvent.Subscribe([](GameStateID) { CloseAllScreens(); }));
    }

    CloseAllScreens();
}

void UIManager::OnDestroy() {
    // If another manager has started since, the lists are that one's, and a late destruction here
    // must not empty them.
    if (owner.Get() == this) Clear();
}

void UIManager::Clear() {
    uiScreens.clear();
    uiScreensByType.clear();
    owner.Reset();
}

UIScreen* UIManager::FindUIScreen(const engine::TypeInfo& type) {
    // Types are compared by address, so a screen of a class derived from the requested one is no
    // match.
    for (auto& [registered, ref] : uiScreensByType)
        if (registered == &type) return ref.Get();
    return nullptr;
}

void UIManager::ReportMissingScreen(const engine::TypeInfo& type) {
    FailConfiguration("GetUIScreen: no UI screen of class " + type.Name() + " is registered; add an active " +
                      type.Name() + " to the scene (the UI manager registers one screen per class)");
}

void UIManager::OpenScreen(const engine::TypeInfo& type) {
    if (UIScreen* screen = FindUIScreen(type)) screen->Open();
}

void UIManager::CloseScreen(const engine::TypeInfo& type) {
    if (UIScreen* screen = FindUIScreen(type)) screen->Close();
}

void UIManager::CloseAllScreens() {
    // By index: a callback may destroy the manager at once, which clears
    // the registry under the walk.
    for (size_t i = 0; i < uiScreens.size(); ++i)
        if (UIScreen* screen = uiScreens[i].Get()) screen->Close();
}

void UIManager::TryOpenScreenWithState(GameStateID id) {
    for (size_t i = 0; i < uiScreens.size(); ++i)
        if (UIScreen* screen = uiScreens[i].Get()) screen->TryOpenWithState(id);
}
