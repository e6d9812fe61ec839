/*
 * Opens windows through Window::Open with offscreen settings and checks their size, flags and
 * errors. Events are pushed into SDL's own queue by hand, and PollEvents then turns focus and quit
 * events into state that the window reports.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "support/GlTestContext.h"
#include "engine/render/Window.h"

using verdant::test::GlTestContext;

namespace engine::render {
namespace {

TEST(Window, OffscreenPortraitWindowReportsItsSizeAndEvents) {
    // The last argument of 0 keeps a driver that the environment has already chosen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowSettings settings;
    settings.offscreen = true;
    auto opened = Window::Open(settings);
    ASSERT_TRUE(opened) << opened.Error();
    Window& w = *opened.Value();
    EXPECT_EQ(w.SizeInPixels(), glm::ivec2(540, 960));
    EXPECT_TRUE(w.IsOffscreen());
    EXPECT_FALSE(w.VsyncEnabled()) << "offscreen frames never wait";

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(w.Handle());
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    SDL_PushEvent(&key);
    int forwarded = 0;
    // The focus event ends up as window state, while the key press reaches the callback and makes
    // the count 1.
    w.PollEvents([&](const SDL_Event& ev) { forwarded += ev.type == SDL_KEYDOWN ? 1 : 0; });
    EXPECT_EQ(forwarded, 1) << "other events reach their users";
    EXPECT_FALSE(w.HasFocus());
    EXPECT_TRUE(w.TakeFocusLost());
    EXPECT_FALSE(w.TakeFocusLost()) << "reported once";
    EXPECT_FALSE(w.CloseRequested());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    w.PollEvents();
    EXPECT_TRUE(w.CloseRequested());
}

TEST(Window, BadSettingsAreRefused) {
    WindowSettings settings;
    settings.offscreen = true;
    settings.width = 0;
    auto opened = Window::Open(settings);
    ASSERT_FALSE(opened);
    // Only the width was changed, so with the default height of 960 the refused size reads 0x960.
    EXPECT_NE(opened.Error().find("0x960"), std::string::npos) << opened.Error();
}

}  // namespace
}  // namespace engine::render
