/*
 * Reads the real /proc through the process table and compares the rows with child processes whose
 * state the test controls. BurningChild switches between load and rest on command; the others
 * sleep or take an unusual shape. A row's CPU share depends on the reads before it, so the tests
 * of idle and busy children keep one table, and the order of reading, switching and waiting is
 * part of what they check. The remaining tests cover which processes appear, their paths and
 * times, and the descriptors left open.
 */
#include "services/linux/kernel/ProcProcessTable.h"
#include "services/linux/kernel/ProcStat.h"
#include "tests/services/linux/ShapedChild.h"
#include "tests/support/SleepingChild.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitUntil.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <set>
#include <thread>

namespace framewell {
namespace {

using testing::ShapedChild;
using testing::SleepingChild;
using testing::TemporaryFolder;

// A child that spins on a core while told to ('b') and sleeps otherwise ('i'), and says when it has
// switched. Ended by the test.
class BurningChild {
public:
    // One pipe carries commands to the child and one its replies. Each side closes the ends it
    // does not use; if the child kept the write end of its own command pipe, its read could not
    // reach end of file.
    BurningChild() {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) {
            throw std::runtime_error("pipe");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            // Does not return, so the child does not go on into the test code.
            run(toChild[0], fromChild[1]);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        control_ = toChild[1];
        replies_ = fromChild[0];
    }
    // The kill comes before the wait, which would otherwise block on a child that does not end by
    // itself; the wait then reaps it.
    ~BurningChild() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::close(control_);
        ::close(replies_);
    }
    pid_t pid() const { return pid_; }
    void burn() { tell('b'); }
    void idle() { tell('i'); }

private:
    [[noreturn]] static void run(int commands, int replies) {
        char command = 'i';
        for (;;) {
            pollfd wait{.fd = commands, .events = POLLIN, .revents = 0};
            // While burning it only glances at the pipe with a timeout of 0; while idle it blocks
            // with -1 and uses no CPU.
            if (::poll(&wait, 1, command == 'b' ? 0 : -1) > 0) {
                // Anything but one byte, such as end of file once the write end is closed, ends
                // the child.
                if (::read(commands, &command, 1) != 1) {
                    ::_exit(0);
                }
                (void)!::write(replies, &command, 1);
            }
            for (int spin = 0; command == 'b' && spin < 100000; ++spin) {
                asm volatile(""); // a loop the compiler keeps
            }
        }
    }
    // Waits for the echo of the command, so the caller's next step starts after the child has
    // taken it. It returns void because ASSERT needs that.
    void tell(char command) {
        char reply = 0;
        ASSERT_EQ(::write(control_, &command, 1), 1);
        ASSERT_EQ(::read(replies_, &reply, 1), 1);
    }

    pid_t pid_ = -1;
    int control_ = -1;
    int replies_ = -1;
};

// Every call reads the whole table anew, which moves the point the next CPU share is counted from.
std::optional<ProcessRow> rowOf(ProcProcessTable& table, pid_t pid) {
    auto rows = table.readAll();
    EXPECT_TRUE(rows);
    for (const ProcessRow& row : rows.value_or(std::vector<ProcessRow>{})) {
        if (row.pid == pid) {
            return row;
        }
    }
    return std::nullopt;
}

double cpuOf(ProcProcessTable& table, pid_t pid) {
    auto row = rowOf(table, pid);
    EXPECT_TRUE(row) << "pid " << pid << " is in the table";
    // The -1 would pass the checks for an idle process, so it is the expectation above that
    // reports a missing row.
    return row ? row->cpu : -1;
}

constexpr auto pollInterval = std::chrono::seconds(5);
// Above every threshold of the catalogs (Discord's 8 %), and what a spinning child gets of a core even on
// a machine that runs three times as much as it has cores.
constexpr double active = 8;

// Linux's ps prints CPU time over the whole life, so this child would read about 20 % for a minute.
TEST(ProcProcessTableRealTest, ABusyProcessThatWentIdleReadsIdleAtTheNextPoll) {
    BurningChild child;
    ProcProcessTable table;
    child.burn();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double first = cpuOf(table, child.pid());
    EXPECT_GT(first, active) << "the first read counts half a second apart";
    EXPECT_LE(first, 100) << "one thread, counted in ticks over half a second";
    child.idle();
    // Starts the next interval at this point, so the five seconds that follow hold idle time
    // alone.
    cpuOf(table, child.pid()); // the poll as it went idle
    std::this_thread::sleep_for(pollInterval);
    EXPECT_LT(cpuOf(table, child.pid()), 0.5);
}

TEST(ProcProcessTableRealTest, AnIdleProcessThatStartsWorkingReadsActiveAtTheNextPoll) {
    BurningChild child;
    ProcProcessTable table;
    // Also sets the start of the interval in which the child then works.
    EXPECT_LT(cpuOf(table, child.pid()), 0.5);
    child.burn();
    std::this_thread::sleep_for(pollInterval);
    EXPECT_GT(cpuOf(table, child.pid()), active);
}

TEST(ProcProcessTableRealTest, AProcessThatEndedIsGoneFromTheNextRead) {
    TemporaryFolder folder;
    SleepingChild child(folder.path(), "framewell-short-lived");
    ProcProcessTable table;
    auto pids = [&] {
        std::set<std::int32_t> seen;
        for (const ProcessRow& row : table.readAll().value_or(std::vector<ProcessRow>{})) {
            seen.insert(row.pid);
        }
        return seen;
    };
    EXPECT_TRUE(pids().contains(child.pid()));
    const pid_t pid = child.pid();
    child.endNow();
    const auto later = pids();
    EXPECT_FALSE(later.contains(pid));
    EXPECT_TRUE(later.contains(::getpid()));
    EXPECT_FALSE(later.contains(2)) << "kthreadd, the kernel's: no row";
    // The same table object has to pick up a process it has not met before.
    SleepingChild started(folder.path(), "framewell-started-since");
    const auto next = pids();
    EXPECT_TRUE(next.contains(started.pid())) << "a process that started since is in the next read";
    EXPECT_FALSE(next.contains(2));
}

TEST(ProcProcessTableRealTest, ShowsTheWholeExecutablePathAndTheElapsedTime) {
    TemporaryFolder folder;
    SleepingChild child(folder.path(), "framewell-sleeper with a long name");
    // Past one second but short of two, so the elapsed time in whole seconds is 00:01.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ProcProcessTable table;
    auto rows = table.readAll();
    ASSERT_TRUE(rows);
    bool seenSelf = false;
    bool seenChild = false;
    for (const ProcessRow& row : *rows) {
        if (row.pid == ::getpid()) {
            seenSelf = true;
            EXPECT_EQ(row.command, std::filesystem::read_symlink("/proc/self/exe").string());
        }
        if (row.pid == child.pid()) {
            seenChild = true;
            EXPECT_EQ(row.command, child.executable().string());
            EXPECT_EQ(row.etime, "00:01");
        }
    }
    EXPECT_TRUE(seenSelf);
    EXPECT_TRUE(seenChild);
}

// A program whose main thread ended (pthread_exit) while another spins: the leader reads `Z`, the process
// runs, and its CPU is its threads'.
TEST(ProcProcessTableRealTest, ALeaderThatEndedBeforeItsThreadsIsARunningProcess) {
    TemporaryFolder folder;
    ShapedChild child(folder / "recorder", {"leader-exits"});
    // The child prints ready before its main thread ends, so a constructed child may not yet be in
    // the wanted state.
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            auto stat = readProcStat(AT_FDCWD, ("/proc/" + std::to_string(child.pid()) + "/stat").c_str());
            return stat && stat->leaderEndedBeforeOthers();
        },
        std::chrono::seconds(5)));
    ProcProcessTable table;
    auto row = rowOf(table, child.pid());
    ASSERT_TRUE(row) << "in the table";
    EXPECT_EQ(row->command, (folder / "recorder").string());
    EXPECT_GT(row->cpu, active);
    EXPECT_LE(row->cpu, 200) << "two threads, the leader's one ended";
}

// The command is what the process says it runs; the executable, what it does run.
TEST(ProcProcessTableRealTest, TheExecutableIsTheProgramWhateverItCallsItself) {
    TemporaryFolder folder;
    // The new argument must fit the room of the path it replaces: /usr/bin/bash has 13 characters,
    // as many as /bin/recorder, and the folder's path comes on top.
    ShapedChild renamed(folder / "bin/recorder", {"renamed", "bash", "/usr/bin/bash"});
    const std::filesystem::path link = folder / "video";
    ShapedChild startedByLink(folder / "bin/recorder-3", {"waits"}, link);
    SleepingChild plain(folder.path(), "recorder-too");
    ProcProcessTable table;
    auto rows = table.readAll();
    ASSERT_TRUE(rows);
    std::map<pid_t, ProcessRow> byPid;
    for (ProcessRow& row : *rows) {
        byPid.emplace(row.pid, std::move(row));
    }
    ASSERT_TRUE(byPid.contains(renamed.pid()) && byPid.contains(startedByLink.pid()));
    EXPECT_EQ(byPid.at(renamed.pid()).command, "/usr/bin/bash");
    EXPECT_EQ(byPid.at(renamed.pid()).executable, (folder / "bin/recorder").string());
    EXPECT_EQ(byPid.at(startedByLink.pid()).command, link.string());
    EXPECT_EQ(byPid.at(startedByLink.pid()).executable, (folder / "bin/recorder-3").string());
    // An empty executable stands for no difference from the command.
    EXPECT_EQ(byPid.at(plain.pid()).executable, "") << "one that is what it says";
}

// A table of thousands of processes held up to 512 stat files open; none stays open now.
TEST(ProcProcessTableRealTest, NoDescriptorStaysOpenBetweenReads) {
    // Listing the folder takes a descriptor itself, in both counts alike, so it cancels out.
    auto openDescriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    TemporaryFolder folder;
    std::vector<std::unique_ptr<SleepingChild>> children;
    for (int i = 0; i < 20; ++i) {
        children.push_back(std::make_unique<SleepingChild>(folder.path(), "idle-" + std::to_string(i)));
    }
    const auto before = openDescriptors();
    ProcProcessTable table;
    ASSERT_TRUE(table.readAll());
    // A second read also covers what the table keeps from the first.
    ASSERT_TRUE(table.readAll());
    EXPECT_EQ(openDescriptors(), before);
}

} // namespace
} // namespace framewell
