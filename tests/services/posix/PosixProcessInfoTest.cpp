#include "services/posix/PosixProcessInfo.h"

#include <gtest/gtest.h>
#include <map>
#include <unistd.h>
#include <vector>

namespace framewell {
namespace {

// A process table of the test's own: each read of a start takes the next value the test gave.
class ScriptedProcessInfo final : public PosixProcessInfo {
public:
    mutable std::map<std::int32_t, std::vector<ProcessStartTime>> starts;
    std::map<std::int32_t, std::string> executables;
    mutable int reads = 0;

protected:
    std::optional<ProcessStartTime> readStart(std::int32_t pid) const override {
        ++reads;
        auto& queue = starts.at(pid);
        if (queue.empty()) {
            return std::nullopt;
        }
        const ProcessStartTime start = queue.front();
        if (queue.size() > 1) {
            queue.erase(queue.begin());
        }
        return start;
    }
    bool runsProgram(std::int32_t pid, const std::string& processName) const override {
        return executableMatches(executables.at(pid), processName, 15);
    }
};

TEST(PosixProcessInfo, TheExecutablesFileNameOrTheTablesShortenedNameMatches) {
    struct Case {
        std::string executable;
        std::string processName;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"/Applications/zoom.us.app/Contents/MacOS/zoom.us", "zoom.us", true},
        {"obs", "obs", true},
        {"/usr/bin/framewell-sleeper-long-name", "framewell-sleep", true}, // cut to 15 bytes
        {"/usr/bin/framewell-sleeper-long-name", "framewell-slee", false}, // no table cuts it to 14
        {"/usr/bin/framewell-sleeper-long-name", "framewell-sleeper-long-name-2", false},
        {"/usr/bin/obs", "/usr/bin/obs", false}, // the table's name is a file name, never a path
        {"/usr/bin/obs", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable + " as " + c.processName);
        EXPECT_EQ(PosixProcessInfo::executableMatches(c.executable, c.processName, 15), c.expected);
    }
}

TEST(PosixProcessInfo, AStartThatChangedWhileTheNameWasReadIsAnotherProcess) {
    ScriptedProcessInfo info;
    info.executables = {{7, "/usr/bin/obs"}, {8, "/usr/bin/obs"}, {9, "/usr/bin/obs"}};
    info.starts = {{7, {100}}, {8, {100, 200}}, {9, {}}};
    EXPECT_EQ(info.startTime(7, "obs"), 100u);
    EXPECT_TRUE(info.isRunning(7, "obs", 100));
    EXPECT_FALSE(info.isRunning(7, "obs", 101)); // the same program, started at another time
    EXPECT_FALSE(info.isRunning(7, "zoom.us", 100));
    EXPECT_FALSE(info.startTime(8, "obs")); // the pid was given out again between the two reads
    EXPECT_FALSE(info.startTime(9, "obs")); // no such process
}

TEST(PosixProcessInfo, ImpossibleAsksReadNothing) {
    ScriptedProcessInfo info;
    EXPECT_FALSE(info.startTime(0, "obs"));
    EXPECT_FALSE(info.startTime(-1, "obs"));
    EXPECT_FALSE(info.startTime(7, ""));
    EXPECT_EQ(info.reads, 0);
    EXPECT_EQ(info.ownPid(), ::getpid());
}

} // namespace
} // namespace framewell
