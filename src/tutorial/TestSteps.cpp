/*
 * Polls the input on each update of the current step, so a button already held when the step
 * begins completes it on its first update.
 */
#include "tutorial/TestSteps.h"

#include "engine/input/Input.h"

VERDANT_DEFINE(TestStep1) {}
VERDANT_DEFINE(TestStep2) {}
VERDANT_DEFINE(TestStep3) {}

void TestStep1::OnUpdate() {
    if (engine::Input::GetMouseButton(0)) Complete();
}

void TestStep2::OnUpdate() {
    if (engine::Input::GetMouseButton(1)) Complete();
}

void TestStep3::OnUpdate() {
    if (engine::Input::GetKey(engine::Key::Space)) Complete();
}
