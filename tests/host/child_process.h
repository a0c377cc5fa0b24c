#pragma once
// POSIX tests: running a piece of a test in a child process, so that what it changes about
// its process (limits, privileges, mounts, a watchdog alarm) stays with it.

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

// Runs body in a child process; its exit code, or 64 + the number of the signal that ended
// it (a watchdog alarm shows as 64 + SIGALRM).
inline int runInChild(const std::function<int()>& body, unsigned watchdogSeconds = 0)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (watchdogSeconds > 0)
            alarm(watchdogSeconds);
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return 100;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 64 + WTERMSIG(status);
}
#endif
