#pragma once

// A far-end program run for a test: started in its own process group with
// its standard output and error in files, waited for with a deadline, and
// always killed and reaped, so that no test leaves a zombie or a stray
// process listening on the loopback address.

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sipcard::test {

class ChildProcess {
public:
    // Starts `arguments[0]` (looked up in PATH) in `workDir`, standard input
    // from /dev/null; the two output files may be the same. Throws std::runtime_error when it
    // cannot be started.
    ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& workDir,
                 const std::filesystem::path& stdoutFile, const std::filesystem::path& stderrFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The exit code once the process has ended (128 + the signal for one
    // killed by a signal), or nothing when it still runs after `timeoutMs`.
    std::optional<int> waitForExit(int timeoutMs);
    bool running();
    // SIGTERM to the process group, SIGKILL if it is not gone within a
    // second, then reaps it. Returns the exit code as waitForExit does.
    int stop();

private:
    std::optional<int> reap(bool block);

    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

} // namespace sipcard::test
