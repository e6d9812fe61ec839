/*
 * Checks a slider's value rules, its change events, the fill that shows the value and dragging.
 * Values are clamped to the range, optionally rounded, and turned into a 0..1 fraction that sizes
 * the fill inside its area. MakeSlider builds the hierarchy and has to run before FillRect, which
 * reads the fill image it stores. The last test goes round the setters and writes the field
 * through reflection, as loaded data would.
 */
#include <cmath>

#include "engine/core/Event.h"
#include "support/UiFixture.h"
#include "engine/ui/Slider.h"

using namespace engine;
using verdant::test::UiFixture;

class SliderTest : public UiFixture {
protected:
    // A horizontal slider 600 x 40 at the screen centre, with a fill area
    // (the track) holding a stretched fill.
    Slider* MakeSlider() {
        GameObject* canvas = MakeCanvas();
        GameObject* root = MakeBox("slider", canvas, {600, 40});
        // Area and fill are both stretched over their parent with no margins, so a full fill
        // equals the slider's own rect: x 240..840, y 940..980.
        GameObject* area = MakeElement("fillArea", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
        GameObject* fill = MakeElement("fill", area, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
        AddImage(root, Color(0.2f, 0.2f, 0.2f, 1));
        AddImage(fill, Color(0, 1, 0, 1));
        auto* slider = root->AddComponent<Slider>();
        slider->SetFillRect(Rect(fill));
        fillImage = fill->GetComponent<Image>();
        return slider;
    }
    // Runs a layout pass first, since a changed value shows in the screen rect only after one.
    UiRect FillRect() {
        ui.Refresh();
        return fillImage->GetComponent<RectTransform>()->GetScreenRect();
    }
    Image* fillImage = nullptr;
};

TEST_F(SliderTest, ValuesAreClampedToTheRangeAndNormalized) {
    Slider* slider = MakeSlider();
    struct Case {
        float min, max, set;
        bool whole;
        float value, normalized;
    } cases[] = {
        {0, 1, 0.25f, false, 0.25f, 0.25f},       {0, 1, 3.0f, false, 1.0f, 1.0f},
        {0, 1, -2.0f, false, 0.0f, 0.0f},         {0, 5, 2.0f, false, 2.0f, 0.4f},
        {10, 20, 12.5f, false, 12.5f, 0.25f},     {0, 5, 2.4f, true, 2.0f, 0.4f},
        {0, 5, 2.6f, true, 3.0f, 0.6f},           {3, 3, 7.0f, false, 3.0f, 0.0f},  // an empty range reads 0
        {0, 1, std::nanf(""), false, 0.0f, 0.0f},
    };
    // All rows share one slider, so the limits of the previous row are still set when a new one
    // starts. The value is set last, after the whole-number flag and both limits, so that the
    // result depends on this row alone. For 0..5 with whole numbers, 2.6 rounds to 3 and reads 3 /
    // 5 = 0.6. NaN ends at the minimum.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " set " << c.set);
        slider->SetWholeNumbers(c.whole);
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->GetValue(), c.value);
        EXPECT_FLOAT_EQ(slider->GetNormalizedValue(), c.normalized);
    }
}

TEST_F(SliderTest, ShrinkingTheRangeReclampsAndReportsOnlyRealChanges) {
    engine::SubscriptionList subscriptions;
    Slider* slider = MakeSlider();
    std::vector<float> reported;
    subscriptions.Add(slider->OnValueChanged.Subscribe([&](float v) { reported.push_back(v); }));
    slider->SetMaxValue(10);  // a stack capacity of 10
    slider->SetValue(8);      // 8 rolls carried
    slider->SetValue(8);      // unchanged: nothing raised
    slider->SetMaxValue(5);   // capacity shrinks under the value
    slider->SetValueWithoutNotify(1);
    // Raising the maximum reports nothing because the value stays 0. Then 8 is reported once, and
    // shrinking to 5 reports the reclamped 5. The silent setter changes the value to 1 without
    // adding an entry.
    EXPECT_EQ(reported, (std::vector<float>{8, 5}));
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    // Half of the range 0..5.
    slider->SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 2.5f);
}

TEST_F(SliderTest, TheFillFollowsTheNormalizedValueInEachDirection) {
    Slider* slider = MakeSlider();
    slider->SetMaxValue(4);
    slider->SetValue(1);
    ExpectRect(FillRect(), 240, 940, 150, 40);  // the first quarter of x 240..840
    slider->SetValue(4);
    ExpectRect(FillRect(), 240, 940, 600, 40);
    slider->SetValue(0);
    EXPECT_TRUE(FillRect().IsEmpty());

    // One of four is a quarter. From the right the fill starts at 840 - 150 = 690. Vertically it
    // is a quarter of the height 40, so 10 high, starting at 940 from the bottom or at 980 - 10 =
    // 970 from the top.
    slider->SetValue(1);
    slider->SetDirection(SliderDirection::RightToLeft);
    ExpectRect(FillRect(), 690, 940, 150, 40);
    slider->SetDirection(SliderDirection::BottomToTop);
    ExpectRect(FillRect(), 240, 940, 600, 10);
    slider->SetDirection(SliderDirection::TopToBottom);
    ExpectRect(FillRect(), 240, 970, 600, 10);
}

TEST_F(SliderTest, DraggingAnInteractableSliderSetsItsValueFromThePointer) {
    Slider* slider = MakeSlider();
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    InputFrame([&](InputState& in) { in.TouchDown(0, {240 + 180, 960}); });  // 30% along
    EXPECT_FLOAT_EQ(slider->GetValue(), 3.0f);
    // The pointer is far outside the slider's rect, but the hold begun by the press keeps it
    // steering until the lift.
    InputFrame([&](InputState& in) { in.TouchMove(0, {2000, 960}); });  // past the end: held, clamped
    EXPECT_FLOAT_EQ(slider->GetValue(), 10.0f);
    InputFrame([&](InputState& in) { in.TouchUp(0, {2000, 960}); });

    slider->SetInteractable(false);  // a display-only bar
    // An accepted press here would give 10 / 600 of the range, which rounds to 0, so the unchanged
    // 10 shows that it was ignored.
    InputFrame([&](InputState& in) { in.TouchDown(0, {250, 960}); });
    EXPECT_FLOAT_EQ(slider->GetValue(), 10.0f);
}

TEST_F(SliderTest, AValueFromDataIsClampedWhenTheSliderWakes) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = CreateGameObject("loaded", canvas->GetTransform());
    // Switched off before the component is added, so that the slider does not wake yet and the raw
    // value can be written first.
    go->SetActive(false);
    auto* slider = go->AddComponent<Slider>();
    const FieldInfo* value = Slider::StaticType().FindField("value");
    ASSERT_NE(value, nullptr);
    // The field setter bypasses SetValue, so 7.5 is stored unclamped. The f suffix matters:
    // std::any keeps the exact type, and a plain 7.5 would be a double. Activation then clamps the
    // value to the default maximum of 1.
    ASSERT_TRUE(value->set(Slider::StaticType().Self(slider), std::any(7.5f)));
    EXPECT_FLOAT_EQ(slider->GetValue(), 7.5f);
    go->SetActive(true);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
}
