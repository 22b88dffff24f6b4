#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace framewell::testing {

// A child process started without a shell and stopped by its pid (never by name).
class Spawned {
public:
    // `env` entries ("NAME=value") replace or add to this process's environment. Output goes to `log`
    // when given, else to /dev/null.
    static std::optional<Spawned> start(const std::vector<std::string>& argv,
                                        const std::vector<std::string>& env = {},
                                        const std::string& log = "/dev/null") {
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            bool replaced = false;
            for (const auto& over : env) {
                if (entry.substr(0, entry.find('=') + 1) == over.substr(0, over.find('=') + 1)) {
                    replaced = true;
                }
            }
            if (!replaced) {
                environment.push_back(entry);
            }
        }
        environment.insert(environment.end(), env.begin(), env.end());

        std::vector<char*> args, envp;
        for (const auto& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        for (const auto& e : environment) {
            envp.push_back(const_cast<char*>(e.c_str()));
        }
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = 0;
        int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            return std::nullopt;
        }
        return Spawned(pid);
    }

    Spawned(Spawned&& other) noexcept : pid_(std::exchange(other.pid_, 0)), status_(other.status_) {}
    Spawned& operator=(Spawned&& other) noexcept {
        stop();
        pid_ = std::exchange(other.pid_, 0);
        status_ = other.status_;
        return *this;
    }
    ~Spawned() { stop(); }

    pid_t pid() const { return pid_; }

    // The exit status once the process has ended within `timeout`, else nothing (it keeps running).
    std::optional<int> wait(std::chrono::milliseconds timeout) {
        auto until = std::chrono::steady_clock::now() + timeout;
        while (!reap()) {
            if (std::chrono::steady_clock::now() > until) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status_;
    }

    bool running() { return !reap(); }

    // SIGTERM, then SIGKILL if it has not gone after two seconds; reaps it either way.
    void stop() {
        if (pid_ <= 0) {
            return;
        }
        ::kill(pid_, SIGTERM);
        if (!wait(std::chrono::seconds(2))) {
            ::kill(pid_, SIGKILL);
            wait(std::chrono::seconds(2));
        }
        pid_ = 0;
    }

private:
    explicit Spawned(pid_t pid) : pid_(pid) {}

    // True once the process has ended; its status is then kept and its pid, which the system may give to
    // another process, is never used again.
    bool reap() {
        if (pid_ <= 0) {
            return true;
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) {
            return false;
        }
        pid_ = 0;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }

    pid_t pid_;
    std::optional<int> status_;
};

} // namespace framewell::testing
