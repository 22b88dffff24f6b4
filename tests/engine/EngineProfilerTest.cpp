// When the engine's scans run the system profiler, on the virtual clock: once after launch, after each
// change of the displays (told by the display services or seen in the display list), after a failed run,
// and at least once a minute; every other scan takes the last good run's words.
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

using testing::EngineHarness;

const std::string plainReport = "Graphics/Displays:\n  Color LCD:\n    Display Type: Built-In Retina LCD\n";
const std::string airPlayReport = plainReport + "  AirPlay Display:\n    Connection Type: AirPlay\n";

// The simulated machine's tools, with the profiler's runs counted and its report the test's (nothing:
// the tool could not start). The hand-stepped scan queue runs scans on the test's thread.
class CountingTools final : public ChildProcesses {
public:
    explicit CountingTools(std::shared_ptr<ChildProcesses> inner) : inner_(std::move(inner)) {}
    std::optional<std::string> run(const std::string& executable,
                                   const std::vector<std::string>& arguments) override {
        if (executable != "/usr/sbin/system_profiler") {
            ++otherRuns;
            return inner_->run(executable, arguments);
        }
        ++profilerRuns;
        return profilerReport;
    }
    std::optional<std::string> profilerReport = plainReport;
    int profilerRuns = 0;
    int otherRuns = 0;

private:
    std::shared_ptr<ChildProcesses> inner_;
};

// Displays whose list, mirroring and told changes the test sets.
class SetDisplays final : public DisplayServices {
public:
    ActiveDisplayList activeDisplayList(std::uint32_t maxCount) override {
        ActiveDisplayList list{.error = error, .ids = {}};
        if (error == 0) {
            list.ids.assign(ids.begin(), ids.begin() + std::min<std::size_t>(maxCount, ids.size()));
        }
        return list;
    }
    bool isInMirrorSet(DisplayId display) override { return mirrored.contains(display); }
    std::uint64_t changesTold() override { return told; }

    std::int32_t error = 0;
    std::vector<DisplayId> ids = {1};
    std::set<DisplayId> mirrored;
    std::uint64_t told = 0;
};

// A real engine on a simulated Mac with one display, with those tools and displays.
struct ProfilerRig {
    ProfilerRig() : h("clear-mac") {
        MachineServices machine = h.machine->services();
        tools = std::make_shared<CountingTools>(machine.childProcesses);
        displays = std::make_shared<SetDisplays>();
        machine.childProcesses = tools;
        machine.displays = displays;
        h.machineServices = machine;
    }

    void start() {
        h.create();
        h.settle();
    }
    void poll(double seconds = 5) {
        h.mainQueue->advance(seconds);
        h.settle();
    }
    bool showsVirtualDisplay() const {
        for (const DisplayIssue& issue : h.engine->snapshot().displayIssues) {
            if (issue.id == "display-virtual") {
                return true;
            }
        }
        return false;
    }

    EngineHarness h;
    std::shared_ptr<CountingTools> tools;
    std::shared_ptr<SetDisplays> displays;
};

class EngineProfilerTest : public ::testing::Test, protected ProfilerRig {};

TEST_F(EngineProfilerTest, TenMinutesOfPollingRunTheProfilerOnceAMinuteWithTheSameVerdicts) {
    tools->profilerReport = airPlayReport;
    start();
    EXPECT_EQ(tools->profilerRuns, 1) << "the launch's scan, as --report's one scan, runs it";

    for (int tick = 1; tick <= 120; ++tick) {
        poll();
        ASSERT_TRUE(showsVirtualDisplay()) << "at " << h.mainQueue->now() << " s";
        ASSERT_EQ(h.engine->snapshot().overall, WatchSeverity::blocking);
    }
    EXPECT_EQ(tools->otherRuns, 121) << "ps, at each of the 121 scans: 12 a minute";
    EXPECT_EQ(tools->profilerRuns, 11) << "at 0 s and each full minute up to 600 s";
}

TEST(EngineProfiler, AChangeOfTheDisplaysIsSeenAtTheNextScan) {
    struct Case {
        const char* what;
        std::function<void(SetDisplays&)> change;
    };
    const Case cases[] = {
        {"a change told by the display services (or a wake)", [](SetDisplays& d) { ++d.told; }},
        {"a display added, untold", [](SetDisplays& d) { d.ids.push_back(7); }},
        {"mirroring switched on, untold", [](SetDisplays& d) { d.mirrored = {1}; }},
        {"the display list failing, untold", [](SetDisplays& d) { d.error = 1000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfilerRig fresh;
        fresh.start();
        fresh.poll();
        ASSERT_EQ(fresh.tools->profilerRuns, 1) << "nothing changed: the kept words serve";
        ASSERT_FALSE(fresh.showsVirtualDisplay());

        fresh.tools->profilerReport = airPlayReport; // the wireless display that came with the change
        c.change(*fresh.displays);
        fresh.poll();
        EXPECT_EQ(fresh.tools->profilerRuns, 2);
        EXPECT_TRUE(fresh.showsVirtualDisplay());
        fresh.poll();
        EXPECT_EQ(fresh.tools->profilerRuns, 2) << "the new words are kept in turn";
    }
}

TEST_F(EngineProfilerTest, AChangeNothingShowsIsSeenWithinAMinute) {
    start();
    tools->profilerReport = airPlayReport;
    poll(55);
    EXPECT_FALSE(showsVirtualDisplay()) << "kept words, 55 s old";
    poll();
    EXPECT_TRUE(showsVirtualDisplay()) << "a minute old: run again";
    EXPECT_EQ(tools->profilerRuns, 2);
}

TEST_F(EngineProfilerTest, AFailedRunIsNeverKeptAndNeverHiddenByAnEarlierOne) {
    tools->profilerReport = airPlayReport;
    start();
    ASSERT_TRUE(showsVirtualDisplay());

    tools->profilerReport = std::nullopt;
    ++displays->told;
    poll();
    EXPECT_EQ(tools->profilerRuns, 2);
    EXPECT_FALSE(showsVirtualDisplay()) << "this scan's run failed: the earlier words do not stand in";
    poll();
    EXPECT_EQ(tools->profilerRuns, 3) << "tried again at the next scan, with nothing told";

    tools->profilerReport = airPlayReport;
    poll();
    EXPECT_EQ(tools->profilerRuns, 4);
    EXPECT_TRUE(showsVirtualDisplay());
    poll();
    EXPECT_EQ(tools->profilerRuns, 4) << "a good run is kept again";
}

TEST_F(EngineProfilerTest, AScanWaitingWhenAChangeIsToldRunsTheProfiler) {
    start();
    h.mainQueue->advance(5); // the tick's scan is queued, not yet run
    ASSERT_EQ(h.scans->pendingCount(), 1u);
    h.engine->refresh(); // served by that waiting scan
    ASSERT_EQ(h.scans->pendingCount(), 1u);

    tools->profilerReport = airPlayReport;
    ++displays->told;
    h.settle();
    EXPECT_EQ(tools->profilerRuns, 2) << "decided when the scan starts, not when it was requested";
    EXPECT_TRUE(showsVirtualDisplay());
}

} // namespace
} // namespace framewell
