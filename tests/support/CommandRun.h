#pragma once

#include "TemporaryFolder.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace framewell::testing {

// Runs a program to its end with extra environment variables, no shell, and its output kept.
class CommandRun {
public:
    CommandRun(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& extraEnvironment = {}) {
        const auto out = folder_ / "stdout";
        const auto err = folder_ / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> argvText = {program};
        argvText.insert(argvText.end(), arguments.begin(), arguments.end());
        std::vector<std::string> envText = extraEnvironment;
        for (char** e = environ; *e; ++e) {
            envText.emplace_back(*e); // the first of two equal names wins in getenv
        }
        std::vector<char*> argv, env;
        for (auto& a : argvText) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        for (auto& e : envText) {
            env.push_back(e.data());
        }
        env.push_back(nullptr);
        pid_t child = -1;
        int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            throw std::runtime_error("cannot start " + program);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        output = TemporaryFolder::read(out).value_or("");
        errors = TemporaryFolder::read(err).value_or("");
    }

    int exitCode = -1;
    std::string output;
    std::string errors;

private:
    TemporaryFolder folder_;
};

} // namespace framewell::testing
