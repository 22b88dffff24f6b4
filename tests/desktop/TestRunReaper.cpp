#include "TestRunReaper.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

namespace framewell::testing {

namespace {

// $1: the tag. Reads until this program's end closes the pipe, then kills what carries the tag, in passes
// so that what a dying process started meanwhile goes too. A zombie's environment reads empty.
constexpr const char* script = R"(trap '' HUP INT TERM PIPE
while read -r _; do :; done
for pass in 1 2 3; do
    for file in $(grep -lszxF "FRAMEWELL_TEST_RUN=$1" /proc/[0-9]*/environ); do
        pid=${file#/proc/}
        kill -KILL "${pid%/environ}" 2>/dev/null
    done
done
)";

std::string startReaper() {
    const std::string tag = std::to_string(::getpid()) + "-" +
                            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        return tag; // processes still carry the tag; only the clean-up after a killed test is missing
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // It lives as long as this program: a descriptor of the program's that it kept (a pipe's writing end)
    // would keep a reader from ever seeing the end.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    const char* argv[] = {"/bin/sh", "-c", script, "framewell-test-reaper", tag.c_str(), nullptr};
    const char* environment[] = {"PATH=/usr/bin:/bin", "LC_ALL=C", nullptr};
    pid_t pid = -1;
    ::posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv),
                  const_cast<char* const*>(environment));
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[0]);
    // pipe[1] stays open, unwritten, until this program ends; it is close-on-exec, so no child holds it.
    return tag;
}

} // namespace

const std::string& TestRunReaper::environmentEntry() {
    static const std::string entry = std::string(variable) + "=" + startReaper();
    return entry;
}

} // namespace framewell::testing
