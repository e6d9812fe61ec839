#include <cstdio>
#include <memory>
#include <utility>

#include "app/Application.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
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
