// Preloaded (LD_PRELOAD) into the game and into the bare window alike, so
// both are measured the same way from outside: it passes SDL_GL_SwapWindow
// on and notes, in the file named by SWAP_PROBE_OUT,
//   first_frame_us T   the wall clock (CLOCK_REALTIME, microseconds) when the first swap returned
//   swap_us N T        the same for each of the first few swaps (N from 1)
//   rss_kib R          resident memory when swap number SWAP_PROBE_FRAMES returned
// and, when SWAP_PROBE_SMAPS names a file, copies /proc/self/smaps into it at
// that swap, to see where the memory is.
// The measuring script reads the same clock just before it starts the program.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

struct SDL_Window;

namespace {

using SwapFn = void (*)(SDL_Window*);

constexpr long kTimedSwaps = 4;
long g_swaps = 0;

long ResidentKib() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib;
}

void CopySmaps(const char* path) {
    std::FILE* in = std::fopen("/proc/self/smaps", "r");
    if (in == nullptr) return;
    if (std::FILE* out = std::fopen(path, "w")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) std::fwrite(buffer, 1, n, out);
        std::fclose(out);
    }
    std::fclose(in);
}

void Note(const char* key, long long value) {
    const char* path = std::getenv("SWAP_PROBE_OUT");
    if (path == nullptr) return;
    if (std::FILE* out = std::fopen(path, "a")) {
        std::fprintf(out, "%s %lld\n", key, value);
        std::fclose(out);
    }
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    static SwapFn next = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (next == nullptr) {
        std::fprintf(stderr, "swap probe: SDL_GL_SwapWindow not found: %s\n", dlerror());
        std::abort();
    }
    next(window);
    ++g_swaps;
    if (g_swaps <= kTimedSwaps) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const long long us = static_cast<long long>(now.tv_sec) * 1000000LL + now.tv_nsec / 1000;
        if (g_swaps == 1) Note("first_frame_us", us);
        char key[32];
        std::snprintf(key, sizeof key, "swap_us %ld", g_swaps);
        Note(key, us);
    }
    static const long frames = [] {
        const char* s = std::getenv("SWAP_PROBE_FRAMES");
        return s != nullptr ? std::strtol(s, nullptr, 10) : 0L;
    }();
    if (g_swaps == frames) {
        Note("rss_kib", ResidentKib());
        if (const char* path = std::getenv("SWAP_PROBE_SMAPS")) CopySmaps(path);
    }
}
