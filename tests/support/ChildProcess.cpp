/*
 * Runs a program as a child process for tests and collects its output, errors and way of ending.
 * The constructor starts it with both streams tied to pipes, Signal can reach it while it runs,
 * and Wait reads the pipes until they close or time runs out, then reaps it. Run does all this in
 * one call.
 */
#include "support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace verdant::test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const Environment& environment) {
    int out[2], err[2];
    // Close-on-exec keeps these descriptors out of the started program; the copies dup2 makes do
    // not carry the flag and stay open there.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) std::abort();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Built before the fork: the child may only exec.
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // A given variable replaces an inherited one of the same name, so the child never sees
        // both.
        for (const auto& [n, v] : environment) replaced = replaced || n == name;
        if (!replaced) variables.push_back(entry);
    }
    for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    // The parent closes its own write ends after this, or the pipes would never report their end.
    // An exit code of 127 means the program could not be executed.
    pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    outFd = out[0];
    errFd = err[0];
}

// A child nobody waited for is killed and reaped, so it leaves no zombie behind.
ChildProcess::~ChildProcess() {
    if (!reaped) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    if (outFd >= 0) ::close(outFd);
    if (errFd >= 0) ::close(errFd);
}

void ChildProcess::Signal(int signal) {
    // Once reaped, the number may belong to another process.
    if (!reaped) ::kill(pid, signal);
}

// Both pipes are polled together, because a child that fills one while the other is being read
// would block for good.
ChildProcess::Outcome ChildProcess::Wait(double timeoutSeconds) {
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int open = 2;
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            outcome.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};  // a closed one (-1) is skipped
        // An interrupted poll goes round again with the remaining time worked out afresh.
        if (::poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            // A hang-up also leads to a read, which drains what is left and then returns 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? outcome.out : outcome.err).append(buffer, static_cast<size_t>(n));
            } else {
                ::close(fds[i].fd);
                (i == 0 ? outFd : errFd) = -1;
                --open;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    reaped = true;
    // Either the exit code or the signal is filled in, depending on how the child ended.
    if (WIFEXITED(status)) {
        outcome.exited = true;
        outcome.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

ChildProcess::Outcome ChildProcess::Run(const std::string& program, const std::vector<std::string>& args,
                                        double timeoutSeconds, const Environment& environment) {
    ChildProcess child(program, args, environment);
    return child.Wait(timeoutSeconds);
}

// A final line break adds no empty line: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace verdant::test
