/*
 * Exercises a button on a canvas: when a press reaches its subscribers, how its state tints the
 * target image, and what a copy takes along. Presses are made directly through Press(), while the
 * held look is reached by feeding a touch through an input frame. Clicks are counted by the
 * handler given to MakeButton, so a press that should be refused shows up as a changed count.
 */
#include "engine/core/Event.h"
#include "support/UiFixture.h"

using namespace engine;
using verdant::test::UiFixture;

class ButtonTest : public UiFixture {};

TEST_F(ButtonTest, PressRaisesOnClickForEverySubscriberOnlyWhileInteractable) {
    engine::SubscriptionList subscriptions;
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* button = MakeButton("button", canvas, {100, 100}, {0, 0}, &clicks);
    std::vector<int> order;
    subscriptions.Add(button->OnClick.Subscribe([&] { order.push_back(1); }));
    subscriptions.Add(button->OnClick.Subscribe([&] { order.push_back(2); }));

    EXPECT_TRUE(button->Press());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // The cases share one button, so each fixIt must fully undo its breakIt or the later cases
    // would pass for the wrong reason. The count stays at 1 from the press above.
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        std::function<void()> fixIt;
    } cases[] = {
        {"not interactable", [&] { button->SetInteractable(false); }, [&] { button->SetInteractable(true); }},
        {"disabled", [&] { button->SetEnabled(false); }, [&] { button->SetEnabled(true); }},
        {"inactive", [&] { button->GetGameObject()->SetActive(false); },
         [&] { button->GetGameObject()->SetActive(true); }},
        {"parent inactive", [&] { canvas->SetActive(false); }, [&] { canvas->SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        EXPECT_FALSE(button->Press());
        EXPECT_EQ(clicks, 1);
        c.fixIt();
        EXPECT_TRUE(button->IsInteractable());
    }
}

TEST_F(ButtonTest, TheTargetGraphicShowsNormalPressedAndDisabledLooks) {
    GameObject* canvas = MakeCanvas();
    Button* button = MakeButton("button", canvas, {100, 100}, {0, 0}, nullptr);
    Image* image = button->GetComponent<Image>();
    image->SetColor(Color(0.2f, 0.4f, 1.0f, 1.0f));
    EXPECT_EQ(button->GetTargetGraphic(), image);  // found on its own object
    EXPECT_EQ(image->GetTint(), button->GetNormalColor());

    button->SetInteractable(false);
    EXPECT_EQ(image->GetTint(), button->GetDisabledColor());
    ui.Refresh();
    ASSERT_EQ(ui.DrawList().Size(), 1u);
    // The tint is kept apart from the image's own colour, and the two are multiplied only for
    // drawing, so changing state never overwrites the colour that was set.
    EXPECT_EQ(ui.DrawList().Items()[0].color, Color(0.2f, 0.4f, 1.0f, 1.0f) * button->GetDisabledColor());

    button->SetInteractable(true);
    // The touch must land on the button and stay down, since the next steps rely on it being held.
    InputFrame([&](InputState& in) { in.TouchDown(0, {540, 960}); });
    EXPECT_EQ(image->GetTint(), button->GetPressedColor());
    // Disabling it while held lets go (no click later) and greys it.
    button->SetInteractable(false);
    EXPECT_FALSE(button->IsHeld());
    EXPECT_EQ(image->GetTint(), button->GetDisabledColor());

    button->SetTransition(SelectableTransition::None);
    // Without a transition the tint goes back to its neutral value, even though the button is
    // still not interactable.
    EXPECT_EQ(image->GetTint(), Color(1.0f));
}

TEST_F(ButtonTest, ACopyKeepsTheSettingsButNotTheSubscribers) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* button = MakeButton("button", canvas, {100, 100}, {0, 0}, &clicks);
    button->SetInteractable(false);
    GameObject* copy = Instantiate(*button->GetGameObject(), canvas->GetTransform());
    auto* copied = copy->GetComponent<Button>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->GetInteractable());
    EXPECT_EQ(copied->GetTargetGraphic(), copy->GetComponent<Image>());  // re-pointed to the copy's image
    EXPECT_FALSE(copied->OnClick.HasSubscribers());
    // The copy inherited the non-interactable setting, so it has to be switched on before Press
    // can succeed. The count staying at 0 then shows that the original's handler was not called.
    copied->SetInteractable(true);
    EXPECT_TRUE(copied->Press());
    EXPECT_EQ(clicks, 0);
}
