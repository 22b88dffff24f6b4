#pragma once

#include "TemporaryFolder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace framewell::testing {

// Runs a program to its end with extra environment variables, no shell, and its output kept. Standard
// output goes to a file, or to a terminal (a pseudo-terminal whose output the test reads back, with the
// terminal's "\r\n" line ends turned back into "\n"), or to a full device, or nowhere (closed). A program
// still running after `limit` is killed, and `timedOut` says so.
class CommandRun {
public:
    enum class Output { file, terminal, fullDevice, closed };

    CommandRun(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& extraEnvironment = {}, Output outputTo = Output::file,
               std::chrono::seconds limit = std::chrono::seconds(120)) {
        const auto out = folder_ / "stdout";
        const auto err = folder_ / "stderr";
        int terminal = -1;
        std::string terminalName;
        if (outputTo == Output::terminal) {
            terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
            if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) {
                throw std::runtime_error("cannot open a pseudo-terminal");
            }
            terminalName = ::ptsname(terminal);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (terminal >= 0) {
            posix_spawn_file_actions_addopen(&actions, 1, terminalName.c_str(), O_WRONLY | O_NOCTTY, 0);
        } else if (outputTo == Output::fullDevice) {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
        } else if (outputTo == Output::closed) {
            posix_spawn_file_actions_addclose(&actions, 1);
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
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
        const auto until = std::chrono::steady_clock::now() + limit;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                timedOut = true;
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                break;
            }
            ::usleep(5000);
        }
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (terminal >= 0) {
            output = readTerminal(terminal);
        } else {
            output = TemporaryFolder::read(out).value_or("");
        }
        errors = TemporaryFolder::read(err).value_or("");
    }

    int exitCode = -1;
    bool timedOut = false;
    std::string output;
    std::string errors;

private:
    // What the child wrote, which the terminal holds after it exited (a report fits its buffer).
    static std::string readTerminal(int terminal) {
        ::fcntl(terminal, F_SETFL, O_NONBLOCK);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(terminal);
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) {
            text.erase(at, 1);
        }
        return text;
    }

    TemporaryFolder folder_;
};

} // namespace framewell::testing
