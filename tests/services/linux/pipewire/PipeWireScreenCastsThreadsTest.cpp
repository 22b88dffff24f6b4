// The kept connection between two threads: a reader asking on its own thread, as the scan does, while the
// connection's loop thread hears casts start and end and the daemon go away and come back. Run under
// ThreadSanitizer, it holds the graph to the loop's lock on both sides, also across a reconnection.
#include "services/linux/kernel/LinuxProcessInfo.h"
#include "services/linux/pipewire/PipeWireScreenCasts.h"
#include "tests/desktop/PrivatePipeWire.h"
#include "tests/support/WaitUntil.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace framewell {
namespace {

using namespace std::chrono_literals;

TEST(PipeWireScreenCastsThreadsTest, ReadingsOnAThreadOfTheirOwnWhileCastsComeAndGo) {
    std::string whyNot;
    auto pipewire = testing::PrivatePipeWire::start(whyNot);
    if (!pipewire) {
        GTEST_SKIP() << "no PipeWire daemon of the test's own: " << whyNot;
    }
    PipeWireScreenCasts casts(std::make_shared<LinuxProcessInfo>());
    std::atomic<bool> done = false;
    std::atomic<std::size_t> largest = 0;
    std::thread reader([&] {
        while (!done) {
            const std::size_t seen = casts.current().casts.size();
            largest = std::max(largest.load(), seen);
            std::this_thread::sleep_for(1ms);
        }
    });

    for (int round = 0; round < 2; ++round) {
        auto screen = pipewire->offerVideo("test-screen", "Video/Source", {"media.role=Screen"}, whyNot);
        ASSERT_TRUE(screen && pipewire->hasNode("test-screen", 10s)) << whyNot << pipewire->logs();
        auto viewer = pipewire->takeVideo("test-screen", whyNot);
        ASSERT_TRUE(viewer) << whyNot;
        EXPECT_TRUE(testing::waitUntil([&] { return largest.load() == 1; }, 10s)) << pipewire->logs();
        viewer->stop();
        screen->stop();
        largest = 0;
        pipewire->stopDaemon();
        ASSERT_TRUE(pipewire->startDaemon(whyNot)) << whyNot;
    }
    done = true;
    reader.join();
}

} // namespace
} // namespace framewell
