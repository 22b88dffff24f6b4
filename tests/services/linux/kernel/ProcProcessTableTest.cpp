#include "services/linux/kernel/ProcProcessTable.h"

#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

// The fake processes name only the fields a case is about; the others keep their defaults, which GCC's
// check of designated initializers would report for every case.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace framewell {
namespace {

using testing::TemporaryFolder;

// A /proc of the test's making: stat lines as the kernel writes them, exe links, argument blocks. As in
// the real one, a process's folder keeps its inode while the process lives (put), and a new process
// under a pid gets a folder of its own (add).
class FakeProc {
public:
    struct Process {
        std::string commandName;
        std::optional<std::string> exe; // nothing: the link cannot be read
        std::string cmdline;            // NUL-separated, as the kernel gives it
        std::uint64_t cpuTicks = 0;
        std::uint64_t startTicks = 0;
        char state = 'S';
        std::uint32_t flags = 0x400000;
        std::int32_t parentPid = 1;
        std::uint32_t threads = 1;
    };

    // Writes the process's files into its folder as it is.
    void put(std::int32_t pid, const Process& p) {
        processes_[pid] = p;
        write(folder / std::to_string(pid), pid, p);
    }
    // A process that was not there before: a folder made afresh, never with the inode of the one it
    // replaces.
    void add(std::int32_t pid, const Process& p) {
        processes_[pid] = p;
        const std::filesystem::path made = folder / (std::to_string(pid) + ".new");
        write(made, pid, p);
        std::filesystem::remove_all(folder / std::to_string(pid));
        std::filesystem::rename(made, folder / std::to_string(pid));
    }
    void remove(std::int32_t pid) { std::filesystem::remove_all(folder / std::to_string(pid)); }
    void ticks(std::int32_t pid, std::uint64_t cpuTicks) {
        processes_.at(pid).cpuTicks = cpuTicks;
        put(pid, processes_.at(pid));
    }

    TemporaryFolder folder;

private:
    static void write(const std::filesystem::path& dir, std::int32_t pid, const Process& p) {
        std::filesystem::create_directories(dir);
        // Fields 3 to 52; 14 and 15 split the CPU time between user and system.
        std::string stat = std::to_string(pid) + " (" + p.commandName + ") " + p.state + " " +
                           std::to_string(p.parentPid) + " 1 1 0 -1 " + std::to_string(p.flags) +
                           " 0 0 0 0 " + std::to_string(p.cpuTicks / 2) + " " +
                           std::to_string(p.cpuTicks - p.cpuTicks / 2) + " 0 0 20 0 " +
                           std::to_string(p.threads) + " 0 " + std::to_string(p.startTicks) + " 1000 100";
        for (int field = 25; field <= 52; ++field) {
            stat += " 0";
        }
        std::ofstream(dir / "stat", std::ios::binary) << stat << "\n";
        std::ofstream(dir / "cmdline", std::ios::binary) << p.cmdline;
        std::filesystem::remove(dir / "exe");
        if (p.exe) {
            std::filesystem::create_symlink(*p.exe, dir / "exe");
        }
    }

    std::map<std::int32_t, Process> processes_;
};

// Wants the processes whose command contains one of its words.
class WordSelection final : public CpuSelection {
public:
    explicit WordSelection(std::vector<std::string> words, std::uint64_t version = 1)
        : words_(std::move(words)), version_(version) {}
    bool wants(std::string_view command, std::string_view) const override {
        return std::any_of(words_.begin(), words_.end(), [&](const std::string& word) {
            return command.find(word) != std::string_view::npos;
        });
    }
    std::uint64_t version() const override { return version_; }

private:
    std::vector<std::string> words_;
    std::uint64_t version_;
};

// The table on a FakeProc, with a clock the test moves; a pause moves it and runs `duringPause` first, as
// if the processes ran meanwhile.
struct TableHarness {
    TableHarness()
        : table(ProcProcessTable::Options{
              .procRoot = proc.folder.path(),
              .clock = [this] { return now; },
              .sleep =
                  [this](double seconds) {
                      pauses.push_back(seconds);
                      if (duringPause) {
                          duringPause();
                      }
                      now += seconds;
                  },
              .shortWindow = 0.5,
              .longestWindow = 6,
              .ticksPerSecond = 100,
              .processLimit = 50,
          }) {}

    // The rows by pid; every process's, or the selection's.
    std::map<std::int32_t, ProcessRow> read(const CpuSelection& selection = AllCpu{}) {
        std::map<std::int32_t, ProcessRow> rows;
        auto table = this->table.read(selection);
        EXPECT_TRUE(table) << "the table is read";
        if (table) {
            processCount = table->processCount;
            for (ProcessRow& row : table->rows) {
                rows.emplace(row.pid, std::move(row));
            }
        }
        return rows;
    }

    FakeProc proc;
    double now = 1000;
    std::vector<double> pauses;
    std::function<void()> duringPause;
    ProcProcessTable table;
    std::size_t processCount = 0;
};

std::vector<std::int32_t> pidsOf(const std::map<std::int32_t, ProcessRow>& rows) {
    std::vector<std::int32_t> pids;
    for (const auto& [pid, row] : rows) {
        pids.push_back(pid);
    }
    return pids;
}

TEST(ProcProcessTableTest, CommandIsTheExecutablePathWhereverProcTellsIt) {
    TableHarness h;
    struct Case {
        std::int32_t pid;
        FakeProc::Process process;
        std::string command;
        std::string executable = {}; // where it is not the command
    };
    const std::string flatpakFiles = "/var/lib/flatpak/app/com.obsproject.Studio/x86_64/stable/0a1b/files";
    const std::vector<Case> cases = {
        {10, {.commandName = "obs", .exe = "/usr/bin/obs"}, "/usr/bin/obs"},
        {11,
         {.commandName = "obs", .exe = "/usr/bin/obs (deleted)"},
         "/usr/bin/obs"}, // upgraded while it ran
        // Names of 15 bytes are cut from longer ones; the executable keeps its whole name.
        {12,
         {.commandName = "gnome-remote-de", .exe = "/usr/libexec/gnome-remote-desktop-daemon"},
         "/usr/libexec/gnome-remote-desktop-daemon"},
        // A script runs its interpreter under the script's name.
        {13,
         {.commandName = "kazam",
          .exe = "/usr/bin/python3.11",
          .cmdline = std::string("/usr/bin/python3\0/usr/bin/kazam\0", 32)},
         "/usr/bin/kazam",
         "/usr/bin/python3.11"},
        // Started through a link of another name: the link, as it was started, where the first argument
        // tells it.
        {14,
         {.commandName = "zoom",
          .exe = "/opt/zoom/ZoomLauncher",
          .cmdline = std::string("/usr/bin/zoom\0", 14)},
         "/usr/bin/zoom",
         "/opt/zoom/ZoomLauncher"},
        // A program that renamed its thread and its first argument still runs its executable.
        {25,
         {.commandName = "bash", .exe = "/usr/bin/obs", .cmdline = std::string("/usr/bin/bash\0\0\0", 16)},
         "/usr/bin/bash",
         "/usr/bin/obs"},
        {24,
         {.commandName = "vidcap", .exe = "/opt/v/real", .cmdline = std::string("vidcap\0", 7)},
         "/opt/v/real"},
        // Another user's process: its first argument, or its command name.
        {15,
         {.commandName = "xrdp", .cmdline = std::string("/usr/sbin/xrdp\0--nodaemon\0", 26)},
         "/usr/sbin/xrdp"},
        {16, {.commandName = "sshd", .cmdline = "sshd: alice [priv]"}, "sshd:"},
        {17, {.commandName = "cron"}, "cron"},
        // The command name may hold spaces and parentheses; a path, any byte but NUL.
        {19, {.commandName = "a) b (c", .exe = "/opt/x/a) b (c"}, "/opt/x/a) b (c"},
        {20, {.commandName = "evil", .exe = "/tmp/a\nb\x1b[2J/evil"}, "/tmp/a\uFFFDb\uFFFD[2J/evil"},
        {21, {.commandName = "trailing", .exe = "/opt/trailing "}, "/opt/trailing\uFFFD"},
        // Flatpak: /app is where the sandbox's files lie on this machine.
        {22, {.commandName = "obs", .exe = "/app/bin/obs"}, flatpakFiles + "/bin/obs", "/app/bin/obs"},
        {23, {.commandName = "kooha", .exe = "/app/bin/kooha"}, "/app/bin/kooha"}, // no sandbox info
    };
    for (const Case& c : cases) {
        h.proc.add(c.pid, c.process);
    }
    h.proc.folder.write("22/root/.flatpak-info", "[Application]\nname=com.obsproject.Studio\n\n[Instance]\n"
                                                 "instance-id=12\napp-path=" +
                                                     flatpakFiles + "\n");
    h.proc.folder.write("23/root/.flatpak-info", "[Application]\nname=io.github.seadve.Kooha\n");
    auto rows = h.read();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pid);
        ASSERT_TRUE(rows.contains(c.pid));
        EXPECT_EQ(rows.at(c.pid).command, c.command);
        EXPECT_EQ(rows.at(c.pid).executable, c.executable);
    }
}

// Chromium-family apps run their helpers from their own executable: a helper shows its switch, so that
// the scan leaves it out as it leaves out a Mac app's helper bundles.
TEST(ProcProcessTableTest, HelpersOfAnAppShowTheirSwitch) {
    TableHarness h;
    const std::string slack = "/usr/lib/slack/slack";
    const std::string nul(1, '\0');
    h.proc.add(30, {.commandName = "slack", .exe = slack, .cmdline = slack + nul});
    auto rows = h.read();
    EXPECT_EQ(rows.at(30).command, slack);
    h.now += 5;
    h.proc.add(31, {.commandName = "slack",
                    .exe = slack,
                    .cmdline = slack + nul + "--type=zygote" + nul,
                    .parentPid = 30});
    // A title rewritten into one string, as Chromium's zygote children do.
    h.proc.add(32, {.commandName = "slack",
                    .exe = slack,
                    .cmdline = slack + " --type=renderer --lang=en-US",
                    .parentPid = 31});
    // Another copy, started on its own: its arguments are not the table's business.
    h.proc.add(33, {.commandName = "slack", .exe = slack, .cmdline = slack + nul + "--type=odd" + nul});
    rows = h.read();
    EXPECT_EQ(rows.at(30).command, slack);
    EXPECT_EQ(rows.at(31).command, slack + " --type=zygote");
    EXPECT_EQ(rows.at(32).command, slack + " --type=renderer");
    EXPECT_EQ(rows.at(33).command, slack);
}

TEST(ProcProcessTableTest, ProcessesThatEndOrCannotBeReadAreLeftOut) {
    TableHarness h;
    h.proc.add(1, {.commandName = "init", .exe = "/sbin/init"});
    h.proc.add(40, {.commandName = "gone", .exe = "/bin/gone"});
    h.proc.add(41, {.commandName = "zombie", .state = 'Z'});
    // Its main thread ended while another runs: a running process, its program read through that thread.
    h.proc.add(45, {.commandName = "obs", .cpuTicks = 40, .state = 'Z', .threads = 2});
    std::filesystem::create_directories(h.proc.folder / "45/task/46");
    std::filesystem::create_symlink("/usr/bin/obs", h.proc.folder / "45/task/46/exe");
    h.proc.add(44, {.commandName = "kworker/0:1", .flags = 0x00200040}); // the kernel's own
    h.proc.folder.write("42/stat", "42 (broken) S 1 1\n");
    h.proc.folder.write("self/stat", "7 (self) S 1 1\n");
    h.proc.folder.write("0043/stat", "43 (padded) S 1 1\n");
    // Ends while the table is read: present for the first count, gone for the second.
    h.duringPause = [&] { h.proc.remove(40); };
    auto rows = h.read();
    EXPECT_EQ(pidsOf(rows), (std::vector<std::int32_t>{1, 45}));
    EXPECT_EQ(rows.at(45).command, "/usr/bin/obs");
}

TEST(ProcProcessTableTest, ATableThatCannotBeReadIsNone) {
    TableHarness h;
    EXPECT_FALSE(h.table.read(AllCpu{})) << "no process at all";
    std::filesystem::remove_all(h.proc.folder.path());
    EXPECT_FALSE(h.table.read(AllCpu{})) << "no /proc";
    TableHarness many;
    for (std::int32_t pid = 1; pid <= 51; ++pid) {
        many.proc.add(pid, {.commandName = "p", .exe = "/bin/p"});
    }
    EXPECT_FALSE(many.table.read(AllCpu{})) << "more processes than the limit";
    many.proc.remove(51);
    EXPECT_TRUE(many.table.read(AllCpu{}));
}

// %CPU is the share of one core used since an earlier reading: two counts half a second apart for the
// first read, a recent read's count afterwards.
TEST(ProcProcessTableTest, CpuIsMeasuredOverTheLastPollOrAHalfSecond) {
    TableHarness h;
    // Started 100 s after boot, with 2000 ticks (20 s) of CPU since: Linux's ps would print 2.2 %.
    h.proc.add(10, {.commandName = "busy", .exe = "/bin/busy", .cpuTicks = 2000, .startTicks = 10000});
    h.proc.add(11, {.commandName = "idle", .exe = "/bin/idle", .cpuTicks = 50000, .startTicks = 100});
    h.duringPause = [&] { h.proc.ticks(10, 2025); };
    auto rows = h.read();
    EXPECT_EQ(h.pauses, std::vector<double>{0.5});
    EXPECT_DOUBLE_EQ(rows.at(10).cpu, 50.0);
    EXPECT_DOUBLE_EQ(rows.at(11).cpu, 0.0) << "busy once, idle now";
    EXPECT_EQ(rows.at(10).etime, "15:00"); // 1000.5 s after boot, started at 100 s

    h.now += 5; // the next poll
    h.proc.ticks(10, 2030);
    h.proc.ticks(11, 50001);
    rows = h.read();
    EXPECT_EQ(h.pauses.size(), 1u) << "no pause: the previous read is recent";
    EXPECT_DOUBLE_EQ(rows.at(10).cpu, 1.0);
    EXPECT_DOUBLE_EQ(rows.at(11).cpu, 0.2);

    // A read soon after (the panel opened) is measured against the poll before, 5.2 s ago.
    h.now += 0.2;
    h.proc.ticks(10, 2040);
    rows = h.read();
    EXPECT_EQ(h.pauses.size(), 1u);
    EXPECT_DOUBLE_EQ(rows.at(10).cpu, 2.9);

    h.now += 5.6;
    EXPECT_DOUBLE_EQ(h.read().at(10).cpu, 0.0);
    // Every reading but one of 0.45 s ago is older than a poll interval with room for a late tick: the
    // read waits for the rest of half a second.
    h.now += 0.45;
    h.duringPause = [&] { h.proc.ticks(10, 2050); };
    rows = h.read();
    ASSERT_EQ(h.pauses.size(), 2u);
    EXPECT_NEAR(h.pauses[1], 0.05, 1e-9);
    EXPECT_DOUBLE_EQ(rows.at(10).cpu, 20.0);

    // After a longer pause (a suspended laptop) every reading is stale: counted afresh.
    h.now += 6.5;
    h.duringPause = [&] { h.proc.ticks(10, 2051); };
    rows = h.read();
    EXPECT_EQ(h.pauses.size(), 3u);
    EXPECT_DOUBLE_EQ(h.pauses[2], 0.5);
    EXPECT_DOUBLE_EQ(rows.at(10).cpu, 2.0);
}

TEST(ProcProcessTableTest, ANewProcessOrAReusedPidIsMeasuredOverItsLife) {
    TableHarness h;
    h.proc.add(10, {.commandName = "old", .exe = "/bin/old", .cpuTicks = 90000, .startTicks = 100});
    h.read();
    h.now += 5;
    // Pid 10 was given to a process that started 2 s ago and used 0.5 s; pid 12 is new and used 1 s in 4 s.
    h.proc.add(10, {.commandName = "new", .exe = "/bin/new", .cpuTicks = 50, .startTicks = 100350});
    h.proc.add(12, {.commandName = "fresh", .exe = "/bin/fresh", .cpuTicks = 100, .startTicks = 100150});
    auto rows = h.read();
    EXPECT_DOUBLE_EQ(rows.at(10).cpu, 25.0);
    EXPECT_EQ(rows.at(10).command, "/bin/new") << "a reused pid is another process";
    EXPECT_DOUBLE_EQ(rows.at(12).cpu, 25.0);
    EXPECT_EQ(rows.at(12).etime, "00:04");
}

// exec keeps the pid, the start time and the folder; the command name changes with the program.
TEST(ProcProcessTableTest, AProcessThatRunsAnotherProgramShowsIt) {
    TableHarness h;
    const WordSelection obs({"obs"});
    // Launchers exec the app at once: a young process is looked at every read (this one is 1 s old). An
    // old shell that execs later is looked at within the recheck period.
    h.proc.add(50,
               {.commandName = "snap-confine", .exe = "/usr/lib/snapd/snap-confine", .startTicks = 99900});
    h.proc.add(60, {.commandName = "bash", .exe = "/usr/bin/bash", .startTicks = 5});
    EXPECT_TRUE(h.read(obs).empty());
    h.now += 5;
    h.proc.put(50, {.commandName = "obs", .exe = "/snap/obs-studio/1302/usr/bin/obs", .startTicks = 99900});
    h.proc.put(60, {.commandName = "obs", .exe = "/usr/bin/obs", .startTicks = 5});
    auto rows = h.read(obs);
    EXPECT_EQ(pidsOf(rows), std::vector<std::int32_t>{50});
    EXPECT_EQ(rows.at(50).command, "/snap/obs-studio/1302/usr/bin/obs");
    h.now += 60;
    EXPECT_EQ(pidsOf(h.read(obs)), (std::vector<std::int32_t>{50, 60}));
    // A process whose CPU is read shows its new program at once.
    h.proc.put(60, {.commandName = "bash", .exe = "/usr/bin/bash", .startTicks = 5});
    h.now += 5;
    EXPECT_EQ(pidsOf(h.read(obs)), std::vector<std::int32_t>{50});

    // A launcher that execs the app while a single report waits for its second counts: in that report.
    TableHarness report;
    report.proc.add(70, {.commandName = "obs", .exe = "/usr/bin/obs", .startTicks = 100}); // the read waits
    report.proc.add(71, {.commandName = "setpriv", .exe = "/usr/bin/setpriv", .startTicks = 99950});
    report.duringPause = [&] {
        report.proc.put(
            71, {.commandName = "obs", .exe = "/opt/obs/bin/obs", .cpuTicks = 10, .startTicks = 99950});
    };
    const auto reported = report.read(obs);
    EXPECT_EQ(pidsOf(reported), (std::vector<std::int32_t>{70, 71}));
    EXPECT_EQ(reported.at(71).command, "/opt/obs/bin/obs");
    EXPECT_DOUBLE_EQ(reported.at(71).cpu, 10.0) << "over its second of life";
}

// A poll reads the stat lines of the processes whose CPU is wanted, and no file of the others it knows.
TEST(ProcProcessTableTest, APollMeasuresOnlyTheChosenProcesses) {
    TableHarness h;
    const WordSelection obs({"obs"});
    h.proc.add(10, {.commandName = "obs", .exe = "/usr/bin/obs", .cpuTicks = 100, .startTicks = 100});
    h.proc.add(11, {.commandName = "bash", .exe = "/usr/bin/bash", .cpuTicks = 300, .startTicks = 100});
    h.duringPause = [&] { h.proc.ticks(10, 125); };
    auto rows = h.read(obs);
    EXPECT_EQ(pidsOf(rows), std::vector<std::int32_t>{10});
    EXPECT_DOUBLE_EQ(rows.at(10).cpu, 50.0);
    EXPECT_EQ(h.processCount, 2u);

    // bash's stat line gone: a poll that needs nothing of it does not notice.
    std::filesystem::remove(h.proc.folder / "11/stat");
    h.now += 5;
    h.proc.ticks(10, 135);
    rows = h.read(obs);
    EXPECT_EQ(h.pauses.size(), 1u) << "measured against the last poll";
    EXPECT_DOUBLE_EQ(rows.at(10).cpu, 2.0);
    EXPECT_EQ(h.processCount, 2u);

    // Chosen later (the user's catalog changed): counted afresh, over a pause of its own.
    h.proc.ticks(11, 300);
    h.duringPause = [&] { h.proc.ticks(11, 310); };
    h.now += 5;
    rows = h.read(WordSelection({"obs", "bash"}, 2));
    EXPECT_EQ(h.pauses.size(), 2u);
    EXPECT_DOUBLE_EQ(rows.at(11).cpu, 20.0);
    EXPECT_DOUBLE_EQ(rows.at(10).cpu, 0.0);
}

// While no pid has been given out since the last listing (loadavg's last pid), the kept listing holds
// every process there is: a poll lists nothing, and still sees a measured process end.
TEST(ProcProcessTableTest, NoListingWhileNoPidWasGivenOut) {
    TableHarness h;
    const WordSelection obs({"obs"});
    h.proc.folder.write("loadavg", "0.10 0.20 0.30 1/90 20\n");
    std::filesystem::create_symlink(std::to_string(::getpid()), h.proc.folder / "self"); // our pid namespace
    h.proc.add(10, {.commandName = "obs", .exe = "/usr/bin/obs", .startTicks = 100});
    h.proc.add(11, {.commandName = "bash", .exe = "/usr/bin/bash", .startTicks = 100});
    EXPECT_EQ(pidsOf(h.read(obs)), std::vector<std::int32_t>{10});
    // Made behind the counter's back, as only a test can.
    h.proc.add(21, {.commandName = "obs", .exe = "/usr/bin/obs", .startTicks = 100200});
    h.proc.remove(10);
    h.now += 5;
    EXPECT_TRUE(h.read(obs).empty());
    EXPECT_EQ(h.processCount, 1u);
    h.proc.folder.write("loadavg", "0.10 0.20 0.30 1/91 21\n");
    h.now += 5;
    EXPECT_EQ(pidsOf(h.read(obs)), std::vector<std::int32_t>{21});
    // Pid 21 given to another process, the counter set back (as CRIU may): its count tells, at once.
    h.proc.add(21, {.commandName = "obs", .exe = "/opt/obs/bin/obs", .cpuTicks = 50, .startTicks = 101450});
    h.now += 5;
    auto rows = h.read(obs);
    ASSERT_EQ(pidsOf(rows), std::vector<std::int32_t>{21});
    EXPECT_EQ(rows.at(21).command, "/opt/obs/bin/obs");
    EXPECT_DOUBLE_EQ(rows.at(21).cpu, 50.0) << "over its life of one second";
    // Two minutes on, whatever the counter says: it may have gone full circle.
    h.proc.add(22, {.commandName = "obs", .exe = "/usr/bin/obs", .startTicks = 100200});
    h.now += 121;
    EXPECT_EQ(pidsOf(h.read(obs)), (std::vector<std::int32_t>{21, 22}));

    // The /proc of another pid namespace: its loadavg tells of ours, not of its, so it is listed each time.
    std::filesystem::remove(h.proc.folder / "self");
    std::filesystem::create_symlink("1", h.proc.folder / "self");
    h.proc.add(23, {.commandName = "obs", .exe = "/usr/bin/obs", .startTicks = 100200});
    h.now += 5;
    EXPECT_EQ(pidsOf(h.read(obs)), (std::vector<std::int32_t>{21, 22, 23}));
}

// kthreadd's children are the kernel's threads: one file tells them all where many pids are new, but only
// where pid 2 is kthreadd (in a container's pid namespace it is not) and the kernel keeps that file.
TEST(ProcProcessTableTest, KernelThreadsAreToldByKthreaddsChildren) {
    struct Case {
        const char* what;
        bool kthreadd;
        bool childrenFile;
        std::size_t rows;
    };
    for (const Case& c :
         {Case{"kthreadd's children", true, true, 1}, Case{"a container's pid 2", false, true, 12},
          Case{"no list of children", true, false, 11}}) {
        SCOPED_TRACE(c.what);
        TableHarness h;
        h.proc.add(1, {.commandName = "init", .exe = "/sbin/init", .parentPid = 0});
        h.proc.add(2, c.kthreadd
                          ? FakeProc::Process{.commandName = "kthreadd", .flags = 0x00208040, .parentPid = 0}
                          : FakeProc::Process{.commandName = "sh", .exe = "/bin/sh", .parentPid = 0});
        // Stat lines that would say otherwise, to show they are not read.
        std::string children;
        for (std::int32_t pid = 3; pid <= 12; ++pid) {
            h.proc.add(pid, {.commandName = "worker", .exe = "/bin/worker", .parentPid = 2});
            children += std::to_string(pid) + " ";
        }
        if (c.childrenFile) {
            h.proc.folder.write("2/task/2/children", children);
        }
        EXPECT_EQ(h.read().size(), c.rows);
    }
}

// The counts and the clock each round to a tick: a busy thread may seem to run for more than the time.
TEST(ProcProcessTableTest, CpuIsNeverMoreThanItsThreadsCanUse) {
    struct Case {
        std::uint32_t threads;
        std::uint64_t ticksInHalfSecond;
        double cpu;
    };
    for (const Case& c : {Case{1, 50, 100.0}, Case{1, 51, 100.0}, Case{2, 51, 102.0}, Case{2, 110, 200.0}}) {
        TableHarness h;
        h.proc.add(10, {.commandName = "busy", .exe = "/bin/busy", .startTicks = 100, .threads = c.threads});
        h.duringPause = [&] { h.proc.ticks(10, c.ticksInHalfSecond); };
        EXPECT_DOUBLE_EQ(h.read().at(10).cpu, c.cpu) << c.threads << " threads, " << c.ticksInHalfSecond;
    }
    // Measured over a life of one tick.
    TableHarness h;
    h.proc.add(1, {.commandName = "init", .exe = "/sbin/init"});
    h.read(); // a reading before it started
    h.now += 1;
    h.proc.add(11, {.commandName = "new", .exe = "/bin/new", .cpuTicks = 3, .startTicks = 100150});
    EXPECT_DOUBLE_EQ(h.read().at(11).cpu, 100.0);
}

} // namespace
} // namespace framewell
