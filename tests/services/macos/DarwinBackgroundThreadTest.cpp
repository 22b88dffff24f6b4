/*
 * Checks that the worker thread of a ThreadSerialQueue carries the queue's label and the utility
 * quality of service, and that longer labels are shortened without splitting a character.
 */
#include "services/posix/BackgroundThread.h"
#include "services/posix/ThreadSerialQueue.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <pthread/qos.h>
#include <string>

namespace framewell {
namespace {

TEST(DarwinBackgroundThread, TheScanQueuesWorkerCarriesTheLabelAtUtilityQualityOfService) {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<std::string> name;
    qos_class_t qos = QOS_CLASS_UNSPECIFIED;
    {
        std::unique_ptr<SerialQueue> queue = ThreadSerialQueue::factory()("com.veldtcraft.framewell.scan");
        queue->async([&] {
            char buffer[64] = {};
            ::pthread_getname_np(::pthread_self(), buffer, sizeof buffer);
            // Name and quality of service are set under one lock, so the waiting test can't see
            // the name before the other is written. The wait tests the name itself, so a
            // notification sent before the wait begins isn't lost.
            const std::lock_guard lock(mutex);
            name = buffer;
            qos = ::qos_class_self();
            done.notify_one();
        });
        std::unique_lock lock(mutex);
        ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return name.has_value(); }));
    }
    EXPECT_EQ(name, "com.veldtcraft.framewell.scan");
    EXPECT_EQ(qos, QOS_CLASS_UTILITY);
}

TEST(DarwinBackgroundThread, ALongLabelIsCutToSixtyThreeBytesBetweenCharacters) {
    // 64 bytes: only the final b has to go.
    const std::string long64 = std::string(63, 'a') + "b";
    EXPECT_EQ(backgroundthread::threadName(long64), std::string(63, 'a'));
    const std::string accent = std::string(62, 'a') + "\u00e9"; // é is two bytes, the 63rd and 64th
    EXPECT_EQ(backgroundthread::threadName(accent), std::string(62, 'a'));
    EXPECT_EQ(backgroundthread::threadName("scan"), "scan");
}

} // namespace
} // namespace framewell
