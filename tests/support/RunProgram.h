/*
 * Starts a child with posix_spawn, waits for it to end, and only then reads back and deletes the
 * two temporary files its output went to. The call blocks for as long as the child runs, and the
 * child finds its standard input empty. An exit code, a death by signal and a failed start all
 * come back in one number.
 */
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace framewell::testing {

struct ProgramResult {
    // Stays -1 when posix_spawn reports a failure; both texts are then empty, as no child wrote to
    // the files.
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Runs a program with arguments (no shell) and the current environment, both streams captured through
// temporary files so neither can fill up and stall the child.
inline ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    char outPath[] = "/tmp/framewell-out-XXXXXX";
    char errPath[] = "/tmp/framewell-err-XXXXXX";
    int outFd = ::mkstemp(outPath);
    int errFd = ::mkstemp(errPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // These pointers reach into `program` and `arguments`, which outlive the call. The list must
    // end in a null pointer.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    ProgramResult result;
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child killed by signal 9 gives 128 + 9 = 137, as a shell would report it, so a child
        // that itself exits with 137 looks the same.
        result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(outFd);
    ::close(errFd);
    auto slurp = [](const char* path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    result.out = slurp(outPath);
    result.err = slurp(errPath);
    ::unlink(outPath);
    ::unlink(errPath);
    return result;
}

} // namespace framewell::testing
