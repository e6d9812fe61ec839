#pragma once

#include <fstream>
#include <string>

#include "support/ChildProcess.h"
#include "support/ScratchDir.h"

namespace verdant::test {

// The environment of a game started with a window by a test.
//
// The leak checker of sanitizer builds does not read thread-local storage
// here: GCC 12's checker meets a dynamic TLS block of the GL driver with
// bounds it cannot read and dies at exit ("Tracer caught signal 11"), about
// one windowed run in five on two cores. Without TLS it would call what the
// dynamic linker and SDL keep there (its error buffers) leaked, so those two
// are told to it beside X11 and D-Bus, which keep their allocations to the
// end. The game's own thread_locals are destroyed before the check runs.
inline ChildProcess::Environment WindowEnvironment(const ScratchDir& dir, const std::string& videoDriver) {
    const auto suppressions = dir / "lsan.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\n"
                                   "leak:libSDL2-2.0.so\nleak:ld-linux-x86-64.so.2\n";
    return {{"SDL_VIDEODRIVER", videoDriver},
            {"SDL_AUDIODRIVER", "dummy"},
            {"LSAN_OPTIONS", "use_tls=0:print_suppressions=0:suppressions=" + suppressions.string()}};
}

}  // namespace verdant::test
