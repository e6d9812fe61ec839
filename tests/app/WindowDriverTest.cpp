// The window driver on an offscreen window, fed SDL events by hand.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "app/WindowDriver.h"
#include "engine/Engine.h"
#include "engine/input/InputState.h"
#include "engine/render/Screen.h"
#include "engine/input/SdlInput.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"
#include "support/GlTestContext.h"

namespace verdant::test {
namespace {

// Queues SDL events by hand, calls BeginFrame and checks what reached the UI size, the engine's
// focus callback and the key state. The fixture registers a recording module with the engine, so
// focus changes can be compared as an ordered list. Tests build their own WindowDriver over the
// fixture's window and input objects, and what they push is looked at after the next BeginFrame.
struct FocusLog : engine::EngineModule {
    std::vector<bool> changes;
    void FocusChanged(bool focused) override { changes.push_back(focused); }
};

class WindowDriverTest : public ::testing::Test {
protected:
    WindowDriverTest() : gl(engine::render::DefaultGlApi(), 540, 960) { engine.AddModule(&focus); }
    // The engine was given a pointer to focus, which is declared after it and so destroyed first.
    // Removing it in the destructor body happens while both still exist.
    ~WindowDriverTest() override { engine.RemoveModule(&focus); }

    void Push(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(gl.window->Handle());
        e.window.event = windowEvent;
        // SDL copies the event into its queue, so the local may go out of scope before the driver
        // polls.
        SDL_PushEvent(&e);
    }

    verdant::test::GlTestContext gl;
    engine::Engine engine;
    engine::InputState input;
    engine::SdlInput sdlInput;
    engine::UiSystem ui;
    FocusLog focus;
};

TEST_F(WindowDriverTest, PassesTheSizeOnAndFollowsAResize) {
    ASSERT_TRUE(gl.Ok());
    WindowDriver driver(*gl.window, sdlInput, input, ui);
    // These sizes are expected from construction alone, before any BeginFrame.
    EXPECT_EQ(ui.ScreenSize(), engine::Vector2(540, 960));
    EXPECT_EQ(engine::Screen::Width(), 540);
    SDL_SetWindowSize(gl.window->Handle(), 720, 640);
    ASSERT_TRUE(driver.BeginFrame(engine));
    EXPECT_EQ(ui.ScreenSize(), engine::Vector2(720, 640));
    EXPECT_EQ(engine::Screen::Height(), 640);
}

TEST_F(WindowDriverTest, TellsTheEngineAboutFocusAndStopsWhenTheWindowCloses) {
    ASSERT_TRUE(gl.Ok());
    WindowDriver driver(*gl.window, sdlInput, input, ui);
    ASSERT_TRUE(driver.BeginFrame(engine));
    EXPECT_TRUE(focus.changes.empty());

    // Pressed on the input state directly, so no key-up event is queued that could release it
    // instead of the focus loss.
    input.PressKey(engine::Key::W);
    Push(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(driver.BeginFrame(engine));
    EXPECT_EQ(focus.changes, std::vector<bool>{false});
    EXPECT_FALSE(input.GetKey(engine::Key::W)) << "nothing stays held across a focus loss";
    ASSERT_TRUE(driver.BeginFrame(engine));
    EXPECT_EQ(focus.changes.size(), 1u) << "reported once";

    Push(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(driver.BeginFrame(engine));
    EXPECT_EQ(focus.changes, (std::vector<bool>{false, true}));

    // Both events wait for the same BeginFrame. Comparing only the focus before and after it would
    // find no change, yet the list must grow from two entries to four.
    Push(SDL_WINDOWEVENT_FOCUS_LOST);
    Push(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(driver.BeginFrame(engine));
    EXPECT_EQ(focus.changes, (std::vector<bool>{false, true, false, true})) << "a loss inside one poll still counts";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(driver.BeginFrame(engine)) << "closing the window ends the loop";
}

TEST_F(WindowDriverTest, EventHookSeesEveryEventFirstAndCanKeepItFromTheGame) {
    ASSERT_TRUE(gl.Ok());
    WindowDriver driver(*gl.window, sdlInput, input, ui);
    std::vector<SDL_Scancode> seen;
    driver.SetEventHook([&](const SDL_Event& event) {
        // Returning false passes the event on and true keeps it: A is recorded and kept, B is
        // recorded and still reaches the input.
        if (event.type != SDL_KEYDOWN) return false;
        seen.push_back(event.key.keysym.scancode);
        return event.key.keysym.scancode == SDL_SCANCODE_A;
    });
    for (SDL_Scancode code : {SDL_SCANCODE_A, SDL_SCANCODE_B}) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.scancode = code;
        SDL_PushEvent(&key);
    }
    ASSERT_TRUE(driver.BeginFrame(engine));
    EXPECT_EQ(seen, (std::vector<SDL_Scancode>{SDL_SCANCODE_A, SDL_SCANCODE_B}));
    EXPECT_FALSE(input.GetKey(engine::Key::A)) << "kept by the hook";
    EXPECT_TRUE(input.GetKey(engine::Key::B));
}

TEST_F(WindowDriverTest, OffscreenFramesLastAFixedSixtiethOfASecond) {
    ASSERT_TRUE(gl.Ok());
    WindowDriver driver(*gl.window, sdlInput, input, ui);
    EXPECT_FLOAT_EQ(driver.FrameSeconds(), 1.0f / 60.0f);
    // A second call straight after the first would measure almost nothing on a real clock, so the
    // equal result shows a fixed step.
    EXPECT_FLOAT_EQ(driver.FrameSeconds(), 1.0f / 60.0f);
}

}  // namespace
}  // namespace verdant::test
