#pragma once

#include <csignal>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace framewell::testing {

// A real child process: a copy of /bin/sleep under a name of the test's choosing, so that the process
// table and /proc show that name. Killed and reaped, by its pid, if the test has not reaped it.
class SleepingChild {
public:
    SleepingChild(const std::filesystem::path& folder, const std::string& name, int seconds = 30)
        : executable_(folder / name) {
        std::filesystem::create_directories(executable_.parent_path());
        std::filesystem::copy_file("/bin/sleep", executable_,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(executable_, std::filesystem::perms::owner_all);
        std::string path = executable_.string();
        std::string duration = std::to_string(seconds);
        char* argv[] = {path.data(), duration.data(), nullptr};
        if (::posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
            throw std::runtime_error("cannot start " + path);
        }
    }
    ~SleepingChild() {
        if (!reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    SleepingChild(const SleepingChild&) = delete;
    SleepingChild& operator=(const SleepingChild&) = delete;

    pid_t pid() const { return pid_; }
    const std::filesystem::path& executable() const { return executable_; }

    // The signal that ended the child, waiting for up to `seconds`; nothing while it still runs or when it
    // exited normally.
    std::optional<int> endingSignal(double seconds = 5) {
        for (int waited = 0; waited <= seconds * 100; ++waited) {
            int status = 0;
            pid_t got = ::waitpid(pid_, &status, WNOHANG);
            if (got == pid_) {
                reaped_ = true;
                return WIFSIGNALED(status) ? std::optional<int>(WTERMSIG(status)) : std::nullopt;
            }
            ::usleep(10000);
        }
        return std::nullopt;
    }

    bool stillRunning() {
        int status = 0;
        if (reaped_ || ::waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            return false;
        }
        return true;
    }

    // Ends the child and reaps it, leaving its pid free for reuse.
    void endNow() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        reaped_ = true;
    }

private:
    std::filesystem::path executable_;
    pid_t pid_ = -1;
    bool reaped_ = false;
};

} // namespace framewell::testing
