#include <cstdio>

#include "app/Application.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    CommandLineOptions options;
    const CommandLineResult parsed = ParseCommandLine(argc, argv, options);
    if (!parsed.output.empty()) std::fputs(parsed.output.c_str(), stdout);
    if (!parsed.error.empty()) std::fprintf(stderr, "verdant: %s\n", parsed.error.c_str());
    if (!parsed.run) return parsed.exitCode;
    Application app(options);
    return app.Run();
}
