// Runs two or more commands in turn, round after round (A B C, A B C, ...; the order of each round
// shuffled), so that every command meets the same load on a machine that others use at the same time,
// and reads each run's CPU time (user + system, all its threads and the children it waited for) from
// wait4. Prints, per command, the mean and median CPU time and wall time, and the ratio of each command's
// median CPU time to the last one's (the yardstick). Exits 1 when a command failed.
//
// Usage: framewell_bench_interleaved ROUNDS [--warmup N] -- COMMAND ARGS... -- COMMAND ARGS... [...]
// Each command's output goes to /dev/null; a command is run directly, never through a shell.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double cpuMs = 0;
    double wallMs = 0;
};

struct Command {
    std::vector<std::string> words;
    std::vector<Run> runs;
};

// One run of `command`; false when it could not start or did not exit 0.
bool runOnce(const Command& command, Run& run) {
    std::vector<char*> argv;
    for (const std::string& word : command.words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "interleaved: cannot start %s: %s\n", argv[0], std::strerror(error));
        return false;
    }
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double mean(const std::vector<double>& values) {
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ROUNDS [--warmup N] -- COMMAND ARGS... -- COMMAND ARGS...\n",
                     argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    int warmup = 3;
    std::vector<Command> commands;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--warmup") == 0 && i + 1 < argc && commands.empty()) {
            warmup = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--") == 0) {
            commands.emplace_back();
        } else if (!commands.empty()) {
            commands.back().words.emplace_back(argv[i]);
        }
    }
    std::erase_if(commands, [](const Command& c) { return c.words.empty(); });
    if (rounds < 1 || commands.size() < 2) {
        std::fprintf(stderr, "interleaved: give a number of rounds and at least two commands\n");
        return 2;
    }
    std::vector<std::size_t> order(commands.size());
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 shuffle(12345);
    bool failed = false;
    for (int round = -warmup; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (std::size_t index : order) {
            Run run;
            if (!runOnce(commands[index], run)) {
                failed = true;
            }
            if (round >= 0) {
                commands[index].runs.push_back(run);
            }
        }
    }
    auto cpuOf = [](const Command& c) {
        std::vector<double> values;
        for (const Run& run : c.runs) {
            values.push_back(run.cpuMs);
        }
        return values;
    };
    const double yardstick = median(cpuOf(commands.back()));
    for (const Command& command : commands) {
        std::vector<double> cpu = cpuOf(command);
        std::vector<double> wall;
        for (const Run& run : command.runs) {
            wall.push_back(run.wallMs);
        }
        std::string name;
        for (const std::string& word : command.words) {
            name += (name.empty() ? "" : " ") + word;
        }
        std::printf("%-60.60s cpu median %7.2f ms, mean %7.2f ms; wall median %8.2f ms; cpu / last %.2f\n",
                    name.c_str(), median(cpu), mean(cpu), median(wall),
                    yardstick > 0 ? median(cpu) / yardstick : 0);
    }
    return failed ? 1 : 0;
}
