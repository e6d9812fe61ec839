#pragma once

#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace verdant::test {

// Runs a program with arguments (no shell) and collects its stdout and
// stderr. Every wait is bounded: a child still running at the deadline is
// killed with SIGKILL and reported as timed out.
class ChildProcess {
public:
    struct Outcome {
        bool timedOut = false;
        bool exited = false;  // false: ended by a signal (see signal)
        int exitCode = -1;
        int signal = 0;
        std::string out;
        std::string err;
    };

    // Environment variables to set (or replace) in the child, name and value.
    using Environment = std::vector<std::pair<std::string, std::string>>;

    ChildProcess(const std::string& program, const std::vector<std::string>& args, const Environment& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Signal(int signal);
    // Reads until the child ends (or the deadline passes).
    Outcome Wait(double timeoutSeconds);

    // Start and Wait in one.
    static Outcome Run(const std::string& program, const std::vector<std::string>& args, double timeoutSeconds = 120,
                       const Environment& environment = {});

private:
    pid_t pid = -1;
    int outFd = -1;
    int errFd = -1;
    bool reaped = false;
};

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace verdant::test
