// Processes of the shapes that /proc shows unusually, for the tests of the process table. Prints "ready"
// once it has its shape, then runs until it is ended (at most a minute, should its test not end it).
//   leader-exits             a thread spins on a core while the main thread ends (as by pthread_exit):
//                            the leader reads `Z` in /proc/PID/stat while the process runs
//   renamed NAME ARGUMENT    names its thread NAME (the kernel's command name) and rewrites its first
//                            argument into ARGUMENT, no longer than the path it was started by
//   waits                    as it was started
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

void* spin(void*) {
    for (;;) {
        asm volatile(""); // a loop the compiler keeps
    }
    return nullptr;
}

void ready() {
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    ::alarm(60);
    if (argc == 2 && std::strcmp(argv[1], "leader-exits") == 0) {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, spin, nullptr) != 0) {
            return 1;
        }
        ready();
        // What pthread_exit does to the process, without its unwinding of main's frame (which a libc++
        // build does not survive): the main thread alone ends.
        ::syscall(SYS_exit, 0);
    }
    if (argc == 4 && std::strcmp(argv[1], "renamed") == 0) {
        const std::size_t room = std::strlen(argv[0]);
        if (std::strlen(argv[3]) > room || ::prctl(PR_SET_NAME, argv[2]) != 0) {
            return 1;
        }
        // The arguments lie one after another: the first is overwritten and the rest cleared.
        const std::string argument = argv[3];
        char* const end = argv[argc - 1] + std::strlen(argv[argc - 1]);
        std::memset(argv[0], 0, static_cast<std::size_t>(end - argv[0]));
        std::memcpy(argv[0], argument.data(), argument.size());
        ready();
        for (;;) {
            ::pause();
        }
    }
    if (argc == 2 && std::strcmp(argv[1], "waits") == 0) {
        ready();
        for (;;) {
            ::pause();
        }
    }
    std::fputs("usage: leader-exits | renamed NAME ARGUMENT | waits\n", stderr);
    return 2;
}
