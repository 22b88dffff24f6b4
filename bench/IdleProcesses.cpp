// COUNT idle processes for a benchmark to scan past: children that sleep until this program ends (each
// dies with it: PR_SET_PDEATHSIG), and end at once when it does. Prints "ready" once all are running,
// then sleeps until a signal ends it.
//
// Usage: framewell_bench_idle_processes COUNT

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 0;
    if (count < 0) {
        return 2;
    }
    const pid_t parent = ::getpid();
    for (long i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("idle processes: fork");
            return 1;
        }
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) {
                ::_exit(0);
            }
            for (;;) {
                ::pause();
            }
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        ::pause();
    }
}
