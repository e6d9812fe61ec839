// The open upgrades window at a phone's shapes and a landscape window: every
// element inside the screen's safe margin and apart from the others, every
// label within its box, and (drawn by the real renderer) the prices and
// levels on the picture.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "components/UpgradeButtonComponent.h"
#include "engine/render/Image.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/Bootstrap.h"
#include "framework/GameData.h"
#include "framework/PlayerData.h"
#include "support/GameScene.h"
#include "support/ParamName.h"
#include "support/ScreenLayout.h"
#include "systems/UpgradesSystem.h"
#include "ui/UpgradesUIScreen.h"

namespace verdant::test {
namespace {

// The named child's rect.
engine::UiRect ChildRect(const engine::Component& parent, const std::string& name) {
    // Only direct children are searched, and the first with the name wins. A missing or renamed
    // child gives an empty rect, which the caller's emptiness assertion reports.
    for (engine::Transform* child : parent.GetTransform()->Children())
        if (child->GetGameObject()->GetName() == name) return ScreenRectOf(child->GetGameObject());
    return {};
}

// An empty rect is apart from everything, so a missing element would pass; the callers assert that
// the rects are not empty first.
bool Apart(const engine::UiRect& a, const engine::UiRect& b) { return a.Intersect(b).IsEmpty(); }

// Open has to run before FrontButtons, because it sets the window pointer that FrontButtons reads.
// Both tests run for each screen shape: one on the layout's rectangles, the other on the drawn
// picture.
class UpgradesWindowLayoutTest : public ::testing::TestWithParam<ScreenShape> {
protected:
    // Loads the game with money for a few upgrades, and opens the window
    // on `tab` once its pop-in is over.
    void Open(GameScene& scene, EUpgradeButton tab) {
        // A failed assertion leaves only this function, so the tests check HasFatalFailure after
        // calling it and before touching the window.
        std::string error;
        ASSERT_TRUE(scene.Load(error)) << error;
        scene.Frames(3);
        // One upgrade bought, one at its last level (MAX shown).
        scene.Player()->upgradesData->AddLevel(EUpgrade::PlayerSpeed);
        for (int i = 0; i < 9; ++i) scene.Player()->upgradesData->AddLevel(EUpgrade::PlayerStack);
        scene.Player()->SetMoney(1000);
        window = engine::FindObjectOfType<UpgradesUIScreen>();
        ASSERT_NE(window, nullptr);
        window->Show();
        // Run after the levels and the money have been changed, so the cards show the new record
        // rather than the one the game was loaded with.
        scene.GetBootstrap()->GetSystem<UpgradesSystem>()->UpdateWindow();
        window->SwitchHolders(tab);
        scene.Frames(20);
    }

    // Finds the holder of the chosen tab and keeps the upgrade buttons whose transform lies
    // beneath that holder's object. Buttons of the other tabs are left out, since they may share
    // the same place on the screen.
    std::vector<UpgradeButtonComponent*> FrontButtons() const {
        std::vector<UpgradeButtonComponent*> found;
        for (const UpgradeHolder& h : window->holders)
            if (h.Type == window->CurrentHolder())
                for (const auto& ref : window->UpgradeComponents())
                    if (ref->GetTransform()->IsChildOf(*h.Object->GetTransform())) found.push_back(ref.Get());
        return found;
    }

    // Set by Open and good only while that scene lives. The layout test makes a new scene for each
    // tab, so the pointer is renewed each time.
    UpgradesUIScreen* window = nullptr;
};

TEST_P(UpgradesWindowLayoutTest, EveryElementLiesInsideTheScreenApartAndItsLabelsFit) {
    const engine::Vector2 screen(GetParam().size);
    for (EUpgradeButton tab : {EUpgradeButton::Factory, EUpgradeButton::Car, EUpgradeButton::Grass}) {
        SCOPED_TRACE("tab " + std::to_string(static_cast<int>(tab)));
        GameScene scene(GetParam().size);
        Open(scene, tab);
        if (HasFatalFailure()) return;
        const engine::UiRect panel = ScreenRectOf(window->upgradesWindow.Get());
        // Here the margin is 3 % of the shorter side on both axes, 21.6 pixels at 1280x720, which
        // leaves a safe area of 1236.8 by 676.8.
        const engine::Vector2 margin = glm::min(screen.x, screen.y) * engine::Vector2(0.03f);
        const engine::UiRect safe{margin.x, margin.y, screen.x - 2 * margin.x, screen.y - 2 * margin.y};
        EXPECT_TRUE(Inside(panel, safe)) << "the window keeps off the screen's edges";

        std::vector<ScreenElement> top = {{"close", ScreenRectOf(window->closeButton.Get())}};
        for (engine::Transform* child : window->upgradesWindow->GetTransform()->Children())
            if (child->GetGameObject()->GetName() == "Title")
                top.push_back({"title", ScreenRectOf(child->GetGameObject())});
        // A tab is its slot: the chosen tab's button is hidden over it.
        for (const UpgradeHolder& h : window->holders)
            top.push_back({"tab " + std::to_string(static_cast<int>(h.Type)),
                           ScreenRectOf(h.Button->GetTransform()->GetParent()->GetGameObject())});
        const std::vector<UpgradeButtonComponent*> cards = FrontButtons();
        // Without a card the loops below would have nothing to check and would pass.
        ASSERT_FALSE(cards.empty());
        for (UpgradeButtonComponent* card : cards)
            top.push_back({card->GetGameObject()->GetName(), ScreenRectOf(card)});
        for (const ScreenElement& e : top) {
            SCOPED_TRACE(e.name);
            ASSERT_FALSE(e.rect.IsEmpty());
            EXPECT_TRUE(Inside(e.rect, panel));
        }
        // Title, close button, tabs and cards are compared as one list, each pair once, so a card
        // sliding under a tab is caught as well as two cards touching each other.
        for (size_t i = 0; i < top.size(); ++i)
            for (size_t j = i + 1; j < top.size(); ++j)
                EXPECT_TRUE(Apart(top[i].rect, top[j].rect)) << top[i].name << " overlaps " << top[j].name;

        int maxShown = 0;
        for (UpgradeButtonComponent* card : cards) {
            SCOPED_TRACE(card->GetGameObject()->GetName());
            const engine::UiRect box = ScreenRectOf(card);
            // The first four are looked up by child name, the last two through the card's own
            // references. The price and the MAX mark are left out on purpose: they lie over the
            // buy button and would fail the overlap check.
            const std::vector<ScreenElement> parts = {
                {"icon", ChildRect(*card, "Icon Plate")},
                {"name", ChildRect(*card, "Name")},
                {"description", ChildRect(*card, "Description")},
                {"level", ChildRect(*card, "Level")},
                {"bar", ScreenRectOf(card->ProgressSlider.Slider.Get())},
                {"buy", ScreenRectOf(card->Button.Get())},
            };
            for (const ScreenElement& e : parts) {
                ASSERT_FALSE(e.rect.IsEmpty()) << e.name;
                EXPECT_TRUE(Inside(e.rect, box)) << e.name << " outside its card";
            }
            for (size_t i = 0; i < parts.size(); ++i)
                for (size_t j = i + 1; j < parts.size(); ++j)
                    EXPECT_TRUE(Apart(parts[i].rect, parts[j].rect)) << parts[i].name << " overlaps " << parts[j].name;
            EXPECT_TRUE(Inside(ScreenRectOf(card->PriceText.Get()), ScreenRectOf(card->Button.Get())));
            // Only a mark that is really showing is measured and counted; on a card that can still
            // be bought it is inactive.
            if (card->MaxObject->IsActiveInHierarchy()) {
                EXPECT_TRUE(Inside(ScreenRectOf(card->MaxObject.Get()), box));
                ++maxShown;
            }
            // The label must be at least 10.8 pixels high at 540x960 and 14.4 at 1280x720.
            EXPECT_GE(ScreenRectOf(card->PriceText.Get()).height, 0.02f * std::min(screen.x, screen.y))
                << "the price reads";
        }

        // Open raised PlayerStack to its last level, and its card is on the Car tab, so that tab
        // shows one mark and the other two none. Changing the levels in Open changes this count.
        EXPECT_EQ(maxShown, tab == EUpgradeButton::Car ? 1 : 0) << "the capacity is at its last level";

        // Every label of the window within its own box, at the real font's widths.
        const engine::IFontMetrics* fonts = scene.Render().FontMetrics();
        ASSERT_NE(fonts, nullptr);
        // Pixels per unit of the window: the canvas's scale and the window's
        // own (smaller in landscape).
        const auto* panelRect = window->upgradesWindow->GetComponent<engine::RectTransform>();
        // Screen pixels divided by the panel's own units: a panel 1000 units wide that covers 500
        // pixels gives 0.5, and a font size of 40 is then measured at 20 pixels. The label rects
        // are in pixels too, so the widths can be compared.
        const float scale = panel.width / panelRect->GetSize().x;
        for (engine::Text* text : window->upgradesWindow->GetComponentsInChildren<engine::Text>()) {
            const engine::UiRect r = ScreenRectOf(text);
            // A label can hold several lines, and each must fit the box by itself; measured as one
            // string, their widths would add up. An empty label yields no line and is passed over.
            std::stringstream lines(text->GetText());
            for (std::string line; std::getline(lines, line);) {
                const float width = fonts->MeasureWidth(line, text->GetFontStyle(), text->GetFontSize() * scale);
                EXPECT_LE(width, r.width + 1.0f) << "\"" << line << "\" of " << text->GetGameObject()->GetName();
            }
        }

        // The hints point at their buy buttons from inside the screen.
        for (size_t i = 0; i < window->tutorialSteps.size(); ++i) {
            // The hint is switched first and a frame run after it, so its parts are measured where
            // they are laid out while that step is showing.
            window->SetTutorialStep(static_cast<int32_t>(i));
            scene.Frames(1);
            for (engine::Transform* part : window->tutorialSteps[i]->GetTransform()->Children())
                EXPECT_TRUE(Inside(ScreenRectOf(part->GetGameObject()), safe)) << window->tutorialSteps[i]->GetName();
        }
    }
}

// Stricter than a plain brightness test: each channel has to pass 225, so the yellow of the MAX
// mark fails on blue.
bool Whitish(const std::uint8_t* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; }

// Strong red, fairly strong green and little blue: (255, 200, 40) passes, while white fails on its
// blue channel. The two colour tests therefore never accept the same pixel.
bool YellowishPixel(const std::uint8_t* p) { return p[0] > 200 && p[1] > 160 && p[2] < 120; }

// Pixels of `frame` in `r` that pass `test`.
template <class Test>
int CountPixelsIn(const engine::render::Image& frame, const engine::UiRect& r, Test test) {
    // The bounds are tested before the texel is read, so a rect reaching past the frame touches no
    // memory outside it. Pixels out there are not counted, while the callers' limits use the
    // rect's full area.
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            if (x >= 0 && y >= 0 && x < frame.Width() && y < frame.Height() && test(frame.Texel(x, y))) ++n;
    return n;
}

// Every page as drawn by the real renderer: each card's level, the price on
// the buy button of a card that can still be bought, and the MAX mark laid
// over the buy button (and its price) of one at its last level.
TEST_P(UpgradesWindowLayoutTest, TheDrawnWindowShowsThePricesAndLevels) {
    // One scene serves all three tabs here, unlike in the layout test, which saves loading the
    // game again for each. GL is chosen before Open because Open loads the game.
    GameScene scene(GetParam().size);
    scene.UseGl();
    Open(scene, EUpgradeButton::Factory);
    if (HasFatalFailure()) return;
    int maxCards = 0;
    for (EUpgradeButton tab : {EUpgradeButton::Factory, EUpgradeButton::Car, EUpgradeButton::Grass}) {
        SCOPED_TRACE("tab " + std::to_string(static_cast<int>(tab)));
        // The frames after the switch draw the new page; reading the pixels at once would give the
        // previous one.
        window->SwitchHolders(tab);
        scene.Frames(2);
        engine::render::Image frame;
        ASSERT_TRUE(scene.Render().Device().ReadPixels({}, frame));
        ASSERT_EQ(frame.Width(), GetParam().size.x);
        const engine::UiRect panel = ScreenRectOf(window->upgradesWindow.Get());
        // Samples one pixel in the panel's middle column, 8 pixels in from its lower y edge. Only
        // green above red is asked for, so the exact shade may change.
        const std::uint8_t* middle = frame.Texel(static_cast<int>(panel.Center().x), static_cast<int>(panel.y + 8));
        EXPECT_GT(middle[1], middle[0]) << "the window's green panel is drawn";
        for (UpgradeButtonComponent* card : FrontButtons()) {
            SCOPED_TRACE(card->GetGameObject()->GetName());
            const engine::UiRect price = ScreenRectOf(card->PriceText.Get());
            if (card->MaxObject->IsActiveInHierarchy()) {
                ++maxCards;
                // The price label's rect is used for the mark too, since the mark lies over it. Of
                // a 100 by 30 label, more than 1500 of the 3000 pixels must be yellow.
                EXPECT_GT(CountPixelsIn(frame, price, YellowishPixel),
                          static_cast<int>(price.width * price.height * 0.5f))
                    << "the MAX mark covers the buy button";
            } else {
                // Digits fill only a small part of their box, so 4 % is enough: more than 120
                // white pixels in a 100 by 30 label. The level below needs 3 %.
                EXPECT_GT(CountPixelsIn(frame, price, Whitish), static_cast<int>(price.width * price.height * 0.04f))
                    << "the price " << card->PriceText->GetText() << " is drawn";
            }
            const engine::UiRect level = ScreenRectOf(card->LevelText.Get());
            EXPECT_GT(CountPixelsIn(frame, level, Whitish), static_cast<int>(level.width * level.height * 0.03f))
                << "the level " << card->LevelText->GetText() << " is drawn";
        }
    }
    // Counted over all three tabs. It also proves that the branch for the MAX mark was taken, so
    // its pixel check cannot be skipped unnoticed.
    EXPECT_EQ(maxCards, 1) << "the capacity, at its last level";
}

// Two portrait shapes and one landscape, the latter being where the window takes its own smaller
// scale. With two tests for each shape this makes six runs.
INSTANTIATE_TEST_SUITE_P(Screens, UpgradesWindowLayoutTest,
                         ::testing::Values(ScreenShape{"Portrait540x960", {540, 960}},
                                           ScreenShape{"Tall1080x2340", {1080, 2340}},
                                           ScreenShape{"Landscape1280x720", {1280, 720}}),
                         verdant::test::ParamName{});

}  // namespace
}  // namespace verdant::test
