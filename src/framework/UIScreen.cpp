#include "framework/UIScreen.h"

#include "engine/types/FieldReaders.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"

VERDANT_DEFINE(UIScreen) {
    type.Field("shouldOpenWithState", &UIScreen::shouldOpenWithState)
        .Field("getScreenFromChild", &UIScreen::getScreenFromChild)
        .Field("screen", &UIScreen::screen)
        .Field("statesToOpenWith", &UIScreen::statesToOpenWith)
        .Field("hideElementsOnOpen", &UIScreen::hideElementsOnOpen)
        .Field("showElementsOnHide", &UIScreen::showElementsOnHide)
        .Field("elementsToHideOnOpen", &UIScreen::elementsToHideOnOpen)
        .Field("elementsToShowOnHide", &UIScreen::elementsToShowOnHide)
        .Method("Open", &UIScreen::Open)
        .Method("Close", &UIScreen::Close)
        .Method("TryOpenWithState", &UIScreen::TryOpenWithState);
}

void UIScreen::Awake() {
    if (getScreenFromChild) {
        engine::Transform* first = GetTransform()->ChildCount() > 0 ? GetTransform()->GetChild(0) : nullptr;
        // Overrides any configured screen object, with null when there is no child; Open and Close
        // then still process their element lists.
        screen = first ? first->GetGameObject() : nullptr;
        if (!first)
            engine::Log::Error("UIScreen on '" + GetGameObject()->GetName() +
                               "' takes its screen from its first child but has no child; it shows nothing");
    }
    // Built only here, so later edits of statesToOpenWith do not change which states open the
    // screen.
    statesMap = std::set<GameStateID>(statesToOpenWith.begin(), statesToOpenWith.end());
}

void UIScreen::Open() {
    for (auto& element : elementsToHideOnOpen)
        if (element) element->SetActive(false);
    // Comes last so that a screen also listed in elementsToHideOnOpen still ends up active.
    if (screen) screen->SetActive(true);
}

void UIScreen::Close() {
    for (auto& element : elementsToShowOnHide)
        if (element) element->SetActive(true);
    if (screen) screen->SetActive(false);
}

void UIScreen::TryOpenWithState(GameStateID id) {
    if (shouldOpenWithState && statesMap.contains(id)) Open();
}

// Reads the object's own flag, so a screen under an inactive parent can still count as open.
bool UIScreen::IsOpen() const { return screen && screen->IsActiveSelf(); }
