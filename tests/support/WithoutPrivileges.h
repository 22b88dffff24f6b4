#pragma once

#include <cerrno>
#include <functional>
#include <grp.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace framewell::testing {

// Runs `work` in a forked child that holds no privileges over files, and returns the text it gave back;
// nothing when privileges could not be dropped there. Root reads and enters every folder whatever its
// mode, so a test of a folder that cannot be entered runs its check as the unprivileged user "nobody"
// (65534); any other user is unprivileged already. The child does nothing but `work` and exits.
inline std::optional<std::string> withoutPrivileges(const std::function<std::string()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        bool dropped = ::geteuid() != 0 ||
                       (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0);
        const std::string result = dropped ? "+" + work() : "-";
        for (std::size_t written = 0; written < result.size();) {
            ssize_t n = ::write(fds[1], result.data() + written, result.size() - written);
            if (n <= 0) {
                break;
            }
            written += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            break;
        }
        result.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (result.empty() || result[0] != '+') {
        return std::nullopt;
    }
    return result.substr(1);
}

} // namespace framewell::testing
