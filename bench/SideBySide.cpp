// The CPU time (user + system, its waited-for children included) of a few commands, run side by side:
// one run of each per round, in an order that turns with every round, so that whatever else the machine
// does falls on all of them alike. The last command is the yardstick: each one's median and mean are also
// given as a ratio to its.
//
// Usage: framewell_side_by_side [--runs N] [--processes N] [--limit RATIO] -- COMMAND ARGS... [-- ...]
//   --processes N  first tops this machine up to N processes with idle ones (children of this program,
//                  ended with it), so that a command meets a table of that size
//   --limit RATIO  exits 1 when the first command's median is more than RATIO times the yardstick's
#include "IdleProcesses.h"
#include "Statistics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using framewell::bench::mean;
using framewell::bench::median;

namespace {

struct Command {
    std::vector<std::string> words;
    std::vector<double> cpu; // seconds
    std::vector<double> wall;
};

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double now() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// One run with its output thrown away; false when it could not start or did not exit 0.
bool runOnce(Command& command, bool keep) {
    std::vector<char*> argv;
    for (std::string& word : command.words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const double start = now();
    const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(error));
        return false;
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) {
        return false;
    }
    const double wall = now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not exit 0\n", argv[0]);
        return false;
    }
    if (keep) {
        command.cpu.push_back(seconds(usage.ru_utime) + seconds(usage.ru_stime));
        command.wall.push_back(wall);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 100;
    std::size_t processes = 0;
    double limit = 0;
    std::vector<Command> commands;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (arg == "--processes" && i + 1 < argc) {
            processes = static_cast<std::size_t>(std::atol(argv[++i]));
        } else if (arg == "--limit" && i + 1 < argc) {
            limit = std::atof(argv[++i]);
        } else if (arg == "--") {
            commands.emplace_back();
        } else if (!commands.empty()) {
            commands.back().words.push_back(arg);
        } else {
            std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    std::erase_if(commands, [](const Command& c) { return c.words.empty(); });
    if (commands.size() < 2 || runs < 1) {
        std::fprintf(stderr,
                     "usage: %s [--runs N] [--processes N] [--limit RATIO] -- COMMAND... -- YARDSTICK...\n",
                     argv[0]);
        return 2;
    }
    framewell::bench::IdleProcesses idle(processes);
    for (int warm = 0; warm < 3; ++warm) {
        for (Command& command : commands) {
            if (!runOnce(command, false)) {
                return 2;
            }
        }
    }
    for (int round = 0; round < runs; ++round) {
        for (std::size_t k = 0; k < commands.size(); ++k) {
            if (!runOnce(commands[(k + static_cast<std::size_t>(round)) % commands.size()], true)) {
                return 2;
            }
        }
    }
    const Command& yardstick = commands.back();
    std::printf("%zu processes on this machine, %d rounds\n", framewell::bench::IdleProcesses::count(), runs);
    std::printf("%-48s %10s %10s %10s %8s %8s\n", "command", "cpu med", "cpu mean", "wall med", "x med",
                "x mean");
    for (const Command& command : commands) {
        std::string name;
        for (const std::string& word : command.words) {
            name += (name.empty() ? "" : " ") + word;
        }
        if (name.size() > 48) {
            name = "…" + name.substr(name.size() - 45);
        }
        std::printf("%-48s %8.2fms %8.2fms %8.2fms %8.2f %8.2f\n", name.c_str(), median(command.cpu) * 1000,
                    mean(command.cpu) * 1000, median(command.wall) * 1000,
                    median(command.cpu) / median(yardstick.cpu), mean(command.cpu) / mean(yardstick.cpu));
    }
    if (limit > 0) {
        const double ratio = median(commands.front().cpu) / median(yardstick.cpu);
        std::printf("first / yardstick %.2f, limit %.2f: %s\n", ratio, limit,
                    ratio <= limit ? "ok" : "TOO COSTLY");
        return ratio <= limit ? 0 : 1;
    }
    return 0;
}
