#include "engine/platform/Gl.h"

namespace engine::platform {

#ifdef __EMSCRIPTEN__
// A WebGL 2 context is the only kind the page makes.
bool GlIsDesktop() { return false; }
int GlVersion() { return 30; }
bool GlDefaultIsEs() { return true; }
#else
bool GlIsDesktop() { return epoxy_is_desktop_gl(); }
int GlVersion() { return epoxy_gl_version(); }
bool GlDefaultIsEs() { return false; }
#endif

}  // namespace engine::platform
