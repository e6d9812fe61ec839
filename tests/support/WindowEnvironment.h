#pragma once

#include <fstream>
#include <string>

#include "support/ChildProcess.h"
#include "support/ScratchDir.h"

namespace verdant::test {

// The environment of a game a test starts with a window (or offscreen GL).
//
// X11 and D-Bus keep allocations alive to the end of the process; the leak
// checker of sanitizer builds is told about those libraries, and only those.
//
// The GL driver's threads get dynamic TLS blocks (glibc mallocs them, so the
// sanitizer's heap serves them). GCC 12's sanitizer runtime takes a block
// that starts 16 bytes past a page for glibc 2.19's layout and reads the
// sanitizer's own chunk header before it as the block's {size, start}; the
// leak check at exit then scans that made-up range and its tracer dies on
// SIGSEGV ("Tracer caught signal 11", in ScanRangeForPointers), a 1 in 256
// chance per block that moves with every change to what the game allocates.
// intercept_tls_get_addr=0 leaves those blocks out of the scan: memory only
// they point to would be reported as leaked, so no leak can hide by it.
inline ChildProcess::Environment WindowEnvironment(const ScratchDir& dir, const std::string& videoDriver) {
    const auto suppressions = dir / "lsan.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\n";
    return {{"SDL_VIDEODRIVER", videoDriver},
            {"SDL_AUDIODRIVER", "dummy"},
            {"LSAN_OPTIONS", "suppressions=" + suppressions.string() + ":intercept_tls_get_addr=0"}};
}

}  // namespace verdant::test
