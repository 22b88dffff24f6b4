#include "services/linux/kernel/ProcProcessTable.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <map>

// The fake processes name only the fields a case is about; the others keep their defaults, which GCC's
// check of designated initializers would report for every case.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace framewell {
namespace {

using testing::TemporaryFolder;

// A /proc of the test's making: stat lines as the kernel writes them, exe links, argument blocks.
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
    };

    void put(std::int32_t pid, const Process& p) {
        const std::filesystem::path dir = std::to_string(pid);
        std::filesystem::remove_all(folder / dir);
        // Fields 3 to 52; 14 and 15 split the CPU time between user and system.
        std::string stat = std::to_string(pid) + " (" + p.commandName + ") " + p.state + " " +
                           std::to_string(p.parentPid) + " 1 1 0 -1 " + std::to_string(p.flags) +
                           " 0 0 0 0 " + std::to_string(p.cpuTicks / 2) + " " +
                           std::to_string(p.cpuTicks - p.cpuTicks / 2) + " 0 0 20 0 1 0 " +
                           std::to_string(p.startTicks) + " 1000 100";
        for (int field = 25; field <= 52; ++field) {
            stat += " 0";
        }
        folder.write(dir / "stat", stat + "\n");
        folder.write(dir / "cmdline", p.cmdline);
        if (p.exe) {
            std::filesystem::create_symlink(*p.exe, folder / dir / "exe");
        }
    }
    void remove(std::int32_t pid) { std::filesystem::remove_all(folder / std::to_string(pid)); }
    void ticks(std::int32_t pid, std::uint64_t cpuTicks) {
        processes_.at(pid).cpuTicks = cpuTicks;
        put(pid, processes_.at(pid));
    }
    void add(std::int32_t pid, Process p) {
        processes_[pid] = p;
        put(pid, p);
    }

    TemporaryFolder folder;

private:
    std::map<std::int32_t, Process> processes_;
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
              .keepStatFiles = false, // a file here keeps its bytes when its process "ends"
          }) {}

    std::map<std::int32_t, ProcessRow> read() {
        std::map<std::int32_t, ProcessRow> rows;
        auto table = this->table.read();
        EXPECT_TRUE(table) << "the table is read";
        for (ProcessRow& row : table.value_or(std::vector<ProcessRow>{})) {
            rows.emplace(row.pid, std::move(row));
        }
        return rows;
    }

    FakeProc proc;
    double now = 1000;
    std::vector<double> pauses;
    std::function<void()> duringPause;
    ProcProcessTable table;
};

TEST(ProcProcessTableTest, CommandIsTheExecutablePathWhereverProcTellsIt) {
    TableHarness h;
    struct Case {
        std::int32_t pid;
        FakeProc::Process process;
        std::string command;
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
         "/usr/bin/kazam"},
        // Started through a link of another name: the link, as it was started, where the first argument
        // tells it.
        {14,
         {.commandName = "zoom",
          .exe = "/opt/zoom/ZoomLauncher",
          .cmdline = std::string("/usr/bin/zoom\0", 14)},
         "/usr/bin/zoom"},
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
        {22, {.commandName = "obs", .exe = "/app/bin/obs"}, flatpakFiles + "/bin/obs"},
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
    h.proc.add(44, {.commandName = "kworker/0:1", .flags = 0x00200040}); // the kernel's own
    h.proc.folder.write("42/stat", "42 (broken) S 1 1\n");
    h.proc.folder.write("self/stat", "7 (self) S 1 1\n");
    h.proc.folder.write("0043/stat", "43 (padded) S 1 1\n");
    // Ends while the table is read: present for the first count, gone for the second.
    h.duringPause = [&] { h.proc.remove(40); };
    auto rows = h.read();
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows.contains(1));
}

TEST(ProcProcessTableTest, ATableThatCannotBeReadIsNone) {
    TableHarness h;
    EXPECT_FALSE(h.table.read()) << "no process at all";
    std::filesystem::remove_all(h.proc.folder.path());
    EXPECT_FALSE(h.table.read()) << "no /proc";
    TableHarness many;
    for (std::int32_t pid = 1; pid <= 51; ++pid) {
        many.proc.add(pid, {.commandName = "p", .exe = "/bin/p"});
    }
    EXPECT_FALSE(many.table.read()) << "more processes than the limit";
    many.proc.remove(51);
    EXPECT_TRUE(many.table.read());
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

TEST(ProcProcessTableTest, AProcessThatRunsAnotherProgramShowsIt) {
    TableHarness h;
    // exec keeps the pid and the start time; the command name changes with the program.
    h.proc.add(50, {.commandName = "snap-confine", .exe = "/usr/lib/snapd/snap-confine", .startTicks = 5});
    EXPECT_EQ(h.read().at(50).command, "/usr/lib/snapd/snap-confine");
    h.now += 5;
    h.proc.add(50, {.commandName = "obs", .exe = "/snap/obs-studio/1302/usr/bin/obs", .startTicks = 5});
    EXPECT_EQ(h.read().at(50).command, "/snap/obs-studio/1302/usr/bin/obs");
}

} // namespace
} // namespace framewell
