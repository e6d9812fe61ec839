/*
 * Entry point: parses the arguments, then either prints why the game does not run and returns that
 * exit code, or moves the options into the Application and returns what its Run gives. Normal text
 * goes to stdout and errors to stderr, so piped output stays free of them.
 */
#include <cstdio>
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
    Application app(std::move(parsed.Value()));
    return app.Run();
}
