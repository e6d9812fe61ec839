#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <utility>

#include "app/Application.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // One heap for every thread: the data loader's and the GL driver's own
    // arenas would each keep megabytes of what their threads freed. Nothing
    // allocates in a frame, so they never wait on each other there.
    mallopt(M_ARENA_MAX, 1);
#endif
    auto parsed = ParseCommandLine(argc, argv);
    if (!parsed) {
        const CommandLineExit& stop = parsed.Error();
        if (!stop.output.empty()) std::fputs(stop.output.c_str(), stdout);
        if (!stop.error.empty()) std::fprintf(stderr, "verdant: %s\n", stop.error.c_str());
        return stop.exitCode;
    }
    auto app = std::make_unique<Application>(std::move(parsed.Value()));
    const int code = app->Run();
    // In a browser page the frames run after main has returned.
    if (app->Running()) (void)app.release();
    return code;
}
