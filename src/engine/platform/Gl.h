#pragma once

// The GL entry points: libepoxy's loader on the desktop, the ES 3.0 header
// in a browser (WebGL 2 is ES 3.0; there is nothing to load).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// Desktop GL only; the ES paths never reach a call that uses it.
#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif
#else
#include <epoxy/gl.h>
#endif

namespace engine::platform {

// Whether the current context is desktop OpenGL (else OpenGL ES or WebGL 2).
[[nodiscard]] bool GlIsDesktop();
// The current context's version times ten (33 for 3.3).
[[nodiscard]] int GlVersion();
// Whether the platform's GL is OpenGL ES (WebGL 2 in a browser) rather than
// desktop OpenGL.
[[nodiscard]] bool GlDefaultIsEs();

}  // namespace engine::platform
