/*
 * Runs the simulator for one test. The constructor makes a temporary folder and spawns the program
 * at SMS_MODEM_SIM, with its stdout on a pipe and options telling it to record PDUs and commands
 * into two files there. It then blocks until the first line of output, the terminal path, arrives.
 * pdus() and commands() reread the files on each call, so they show what was recorded up to that
 * moment. The destructor stops and reaps the child, then removes the files and the folder.
 */
#include "SimulatedModem.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace smsmodem::test {

namespace {

std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    // A file not yet written gives an empty list.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

SimulatedModem::SimulatedModem(const std::vector<std::string>& arguments) {
    char folder[] = "/tmp/smsmodem-test-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        throw std::runtime_error("no temporary folder");
    folder_ = folder;
    // words[0] is both the path passed to posix_spawn and the child's argv[0].
    std::vector<std::string> words{SMS_MODEM_SIM, "--pdus", folder_ + "/pdus.txt", "--commands",
                                   folder_ + "/commands.txt"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers point into `words`, which outlives the spawn.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the pipe's write end and the read end is closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end, so fgets sees end of file if the child exits without
    // writing.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        pid_ = -1;
        throw std::runtime_error("sms-modem-sim did not start");
    }
    // The first line is the terminal's path; it comes once the terminal is
    // ready, so no waiting beyond the read is needed.
    FILE* stream = fdopen(out[0], "r");
    char line[256] = {};
    if (stream == nullptr || std::fgets(line, sizeof line, stream) == nullptr)
        throw std::runtime_error("sms-modem-sim gave no terminal");
    // fclose also closes out[0].
    std::fclose(stream);
    device_ = line;
    // The trailing line end is stripped so the string can be used as a device path.
    while (!device_.empty() && (device_.back() == '\n' || device_.back() == '\r'))
        device_.pop_back();
}

SimulatedModem::~SimulatedModem() {
    // pid_ is positive only when the spawn succeeded.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    std::remove((folder_ + "/pdus.txt").c_str());
    std::remove((folder_ + "/commands.txt").c_str());
    rmdir(folder_.c_str());
}

std::vector<std::string> SimulatedModem::pdus() const {
    return linesOf(folder_ + "/pdus.txt");
}

std::vector<std::string> SimulatedModem::commands() const {
    return linesOf(folder_ + "/commands.txt");
}

} // namespace smsmodem::test
