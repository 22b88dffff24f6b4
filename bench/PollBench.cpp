// One poll of this machine as the tray makes it at rest, side by side with one bare
// `ps -axo pid=,pcpu=,etime=,comm=`: the scan on the Linux services (the process table from /proc, the
// catalog, a headless desktop's applications and displays), at the machine's own processes and with
// idle ones added (1000 and 4000 by default). Each size gets a scan of its own, as a tray started then
// would: its first read (every process new) is told apart, the polls after it are the figure. New
// processes are looked at again while they are young, so each size waits until its idle ones are not
// before its first read.
//
// A poll lists /proc only when a process (or thread) has started since the last listing: each round makes
// one poll after the ps run and one after an interval in which nothing started here, and tells both.
//
// Usage: framewell_poll_bench [--interval SECONDS] [--polls N] [--base N] [--extra N,N,...]
//   --base N   first tops the machine up to N processes (in a pid namespace of its own, the table holds
//              those and no other: `unshare --pid --fork --mount-proc framewell_poll_bench --base 200`)
// Prints the median and mean CPU time of both polls and of a ps run at each size, their ratios, and each
// size's polls against the first size's. --polls counts rounds.
#include "engine/CulpritScan.h"
#include "IdleProcesses.h"
#include "Statistics.h"
#include "services/linux/kernel/LinuxProcessInfo.h"
#include "services/linux/kernel/ProcProcessTable.h"
#include "services/posix/HeadlessDesktop.h"
#include "services/posix/PosixChildProcesses.h"
#include "services/posix/PosixSignals.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

using namespace framewell;

using framewell::bench::mean;
using framewell::bench::median;

namespace {

double threadCpu() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The CPU time of one ps run, its output thrown away.
double psCpu() {
    char ps[] = "/bin/ps";
    char axo[] = "-axo";
    char columns[] = "pid=,pcpu=,etime=,comm=";
    char* argv[] = {ps, axo, columns, nullptr};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (::posix_spawn(&pid, ps, &actions, nullptr, argv, environ) != 0) {
        std::perror("ps");
        std::exit(2);
    }
    ::posix_spawn_file_actions_destroy(&actions);
    rusage usage{};
    int status = 0;
    ::wait4(pid, &status, 0, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

MachineServices thisMachine() {
    return MachineServices{
        .platform = Platform::linuxDesktop,
        .childProcesses = std::make_shared<PosixChildProcesses>(),
        .processInfo = std::make_shared<LinuxProcessInfo>(),
        .workspace = std::make_shared<HeadlessWorkspace>(),
        .displays = std::make_shared<HeadlessDisplays>(),
        .signals = std::make_shared<PosixSignals>(),
        .processTable = std::make_shared<ProcProcessTable>(),
    };
}

struct Size {
    std::size_t extra;
    std::size_t processes = 0;
    double firstRead = 0;
    std::vector<double> busy = {};  // polls after a process started (the ps run)
    std::vector<double> quiet = {}; // polls after an interval in which none did
    std::vector<double> ps = {};
};

} // namespace

int main(int argc, char** argv) {
    double interval = 5;
    int polls = 24;
    std::size_t base = 0;
    std::vector<Size> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--interval" && i + 1 < argc) {
            interval = std::atof(argv[++i]);
        } else if (arg == "--polls" && i + 1 < argc) {
            polls = std::atoi(argv[++i]);
        } else if (arg == "--base" && i + 1 < argc) {
            base = static_cast<std::size_t>(std::atol(argv[++i]));
        } else if (arg == "--extra" && i + 1 < argc) {
            for (std::string list = argv[++i]; !list.empty();) {
                const std::size_t comma = std::min(list.find(','), list.size());
                sizes.push_back(Size{.extra = static_cast<std::size_t>(std::stoul(list.substr(0, comma)))});
                list.erase(0, std::min(comma + 1, list.size()));
            }
        } else {
            std::fprintf(stderr, "usage: %s [--interval SECONDS] [--polls N] [--base N] [--extra N,N,...]\n",
                         argv[0]);
            return 2;
        }
    }
    if (sizes.empty()) {
        sizes = {Size{.extra = 0}, Size{.extra = 1000}, Size{.extra = 4000}};
    }
    const ProcProcessTable::Options defaults;
    bench::IdleProcesses baseline(base);
    bench::IdleProcesses idle;
    for (Size& size : sizes) {
        if (size.extra > idle.size() || (&size == &sizes.front() && baseline.size() > 0)) {
            idle.add(size.extra - idle.size());
            std::this_thread::sleep_for(std::chrono::duration<double>(defaults.youngLife + 1));
        }
        size.processes = bench::IdleProcesses::count();
        const CulpritScan scan(thisMachine());
        double start = threadCpu();
        scan.scan({});
        size.firstRead = threadCpu() - start;
        // A round: a poll after the ps run, one after an interval in which no process started, one ps.
        for (int round = 0; round < polls; ++round) {
            for (std::vector<double>* figure : {&size.busy, &size.quiet}) {
                std::this_thread::sleep_for(std::chrono::duration<double>(interval));
                start = threadCpu();
                scan.scan({});
                figure->push_back(threadCpu() - start);
            }
            size.ps.push_back(psCpu());
        }
        std::printf(
            "%6zu processes: first read %7.2f ms; poll after a start %7.3f ms (mean %7.3f), after none "
            "%7.3f ms (mean %7.3f); ps %7.2f ms; polls / ps %.3f, %.3f\n",
            size.processes, size.firstRead * 1000, median(size.busy) * 1000, mean(size.busy) * 1000,
            median(size.quiet) * 1000, mean(size.quiet) * 1000, median(size.ps) * 1000,
            median(size.busy) / median(size.ps), median(size.quiet) / median(size.ps));
        std::fflush(stdout);
    }
    const Size& first = sizes.front();
    for (const Size& size : sizes) {
        std::printf(
            "%6zu processes: poll after a start %.2fx, after none %.2fx the %zu-process one; ps %.2fx\n",
            size.processes, median(size.busy) / median(first.busy), median(size.quiet) / median(first.quiet),
            first.processes, median(size.ps) / median(first.ps));
    }
    return 0;
}
