/*
 * Holds the one process-wide surface size in two file-local integers, which SetSize replaces
 * together and the getters read back.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

namespace {
int width = 540;
int height = 960;
}  // namespace

int Screen::Width() { return width; }
int Screen::Height() { return height; }
Vector2 Screen::Size() { return {static_cast<float>(width), static_cast<float>(height)}; }

void Screen::SetSize(int w, int h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
}

}  // namespace engine
