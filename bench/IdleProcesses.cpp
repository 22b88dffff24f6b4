#include "IdleProcesses.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace framewell::bench {

IdleProcesses::IdleProcesses(std::size_t total) {
    const std::size_t now = count();
    if (total > now) {
        add(total - now);
    }
}

IdleProcesses::~IdleProcesses() {
    for (pid_t pid : children_) {
        ::kill(pid, SIGKILL);
    }
    for (pid_t pid : children_) {
        ::waitpid(pid, nullptr, 0);
    }
}

void IdleProcesses::add(std::size_t count) {
    const pid_t parent = ::getpid();
    for (std::size_t i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::perror("fork");
            std::exit(2);
        }
        if (pid == 0) {
            // Only what a forked child of a program with threads may call.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) {
                ::_exit(0);
            }
            for (;;) {
                ::pause();
            }
        }
        children_.push_back(pid);
    }
}

std::size_t IdleProcesses::count() {
    std::size_t found = 0;
    if (DIR* dir = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(dir)) {
            found += entry->d_name[0] >= '1' && entry->d_name[0] <= '9';
        }
        ::closedir(dir);
    }
    return found;
}

} // namespace framewell::bench
