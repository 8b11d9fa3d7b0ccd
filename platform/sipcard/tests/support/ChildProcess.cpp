/*
 * Starts a program with posix_spawnp in a process group of its own, standard input from /dev/null
 * and its output in files, and later collects its exit status. reap() is the one place that waits:
 * it peeks at the ended child, kills what is left of its group, then reaps it and caches the code
 * in exitCode_, which waitForExit, running and stop all read.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace sipcard::test {

namespace {

constexpr auto pollStep = std::chrono::milliseconds(10);

// Shell-style code: an exit status as is, a death by signal as 128 plus the signal, so SIGKILL
// gives 137; anything else is -1.
int codeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::filesystem::path& workDir,
                           const std::filesystem::path& stdoutFile,
                           const std::filesystem::path& stderrFile) {
    if (arguments.empty())
        throw std::invalid_argument("no program to start");
    // The pointers point into `arguments` and need to live only through posix_spawnp, which builds
    // the child's argument list during the call.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // One path for both streams is shared through dup2, so they write through one file offset
    // rather than two opens overwriting each other.
    if (stderrFile == stdoutFile)
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    // Its own group: stop() reaches whatever it starts in turn.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 makes the child's pid its group id, so -pid_ names the whole group in kill().
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // posix_spawnp returns an error number instead of setting errno, hence strerror(failed).
    const int failed = posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        // With pid_ at -1 the destructor's stop() returns at once.
        pid_ = -1;
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(failed));
    }
}

ChildProcess::~ChildProcess() {
    stop();
}

std::optional<int> ChildProcess::reap(bool block) {
    // Once a code is cached every later call returns it without asking the system again.
    if (exitCode_ || pid_ <= 0)
        return exitCode_;
    // Look without reaping first: while the ended process is a zombie its id
    // cannot be reused, so whatever is left in its group can be killed safely.
    siginfo_t info{};
    int seen;
    do {
        seen = waitid(P_PID, static_cast<id_t>(pid_), &info,
                      WEXITED | WNOWAIT | (block ? 0 : WNOHANG));
    } while (seen < 0 && errno == EINTR);
    // Any failure but EINTR, such as a child already reaped elsewhere, is recorded as -1 so later
    // calls stop waiting.
    if (seen < 0) {
        exitCode_ = -1; // not ours to wait for any more
        return exitCode_;
    }
    // With WNOHANG and the child still running, waitid leaves the zeroed si_pid at 0, which lands
    // here.
    if (info.si_pid != pid_)
        return std::nullopt;
    // SIGKILL goes to the group while the leader is still a zombie; waitpid then collects its
    // status.
    kill(-pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    exitCode_ = codeOf(status);
    return exitCode_;
}

std::optional<int> ChildProcess::waitForExit(int timeoutMs) {
    // A timeout of 0 checks exactly once; otherwise it polls every 10 ms until the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (auto code = reap(false))
            return code;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(pollStep);
    }
}

bool ChildProcess::running() {
    return !reap(false).has_value();
}

int ChildProcess::stop() {
    if (pid_ <= 0)
        return -1;
    // An ended child returns its cached code. One that ignores SIGTERM is waited for a second
    // before SIGKILL; after reap(true) exitCode_ holds a code or -1, so the dereference below has
    // a value.
    if (!reap(false)) {
        kill(-pid_, SIGTERM);
        if (!waitForExit(1000)) {
            kill(-pid_, SIGKILL);
            reap(true);
        }
    }
    return *exitCode_;
}

} // namespace sipcard::test
