#pragma once

#include <set>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "framework/GameStateID.h"
#include "framework/IUIScreen.h"

// Base of every screen: shows and hides one screen object, hiding some other
// objects while it is open and showing others when it closes. Screens open
// and close with the game states through the UIManager: every state exit
// closes all screens, every state entry opens the screens that list it.
//
// Open / Close never check whether the screen is already open; both may be
// repeated. A screen is open while its `screen` object is active.
class UIScreen : public engine::Component, public IUIScreen {
    VERDANT_OBJECT(UIScreen, engine::Component)

    UIScreen() = default;
    UIScreen(const UIScreen& other) = default;

    // Takes the screen object from the first child (when getScreenFromChild)
    // and builds statesMap.
    void Awake() override;

    // Deactivates elementsToHideOnOpen in order, then activates `screen`.
    void Open() override;
    // Activates elementsToShowOnHide in order, then deactivates `screen`.
    void Close() override;
    // Connects the screen's controls; called once by the UIManager when it
    // registers the screen. Nothing in the base.
    virtual void Subscribe() {}

    // Open() (the virtual one) when the screen opens with states and lists `id`.
    void TryOpenWithState(GameStateID id);

    bool IsOpen() const;
    const std::set<GameStateID>& StatesMap() const { return statesMap; }

    bool shouldOpenWithState = false;
    bool getScreenFromChild = true;
    engine::Ref<engine::GameObject> screen;
    std::vector<GameStateID> statesToOpenWith;
    // Editor switches for showing the element lists; the run time processes
    // the lists whatever they say.
    bool hideElementsOnOpen = false;
    bool showElementsOnHide = false;
    std::vector<engine::Ref<engine::GameObject>> elementsToHideOnOpen;
    std::vector<engine::Ref<engine::GameObject>> elementsToShowOnHide;

protected:
    // What Subscribe connected, dropped with the screen.
    engine::SubscriptionList subscriptions;

private:
    std::set<GameStateID> statesMap;
};
