// The tie that ends a desktop server with the test that started it, even when the test never stops it.
#include "tests/desktop/DiesWithTest.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::diesWithTest;

TEST(DiesWithTest, TheChildEndsWithTheThreadThatStartedItUnderItsOwnPidInAGroupOfItsOwn) {
    std::unique_ptr<ChildProcess> child;
    std::string why;
    // The thread ends as a crashed test would, without stopping what it started.
    std::thread([&] {
        child = ChildProcess::start("/bin/sh", {"-c", "echo $$; exec sleep 30"},
                                    diesWithTest({.captureOutput = true}), why);
        if (child) {
            EXPECT_EQ(child->readLine(5s), std::to_string(child->pid()));
            EXPECT_EQ(::getpgid(child->pid()), child->pid());
        }
    }).join();
    ASSERT_TRUE(child) << why;
    EXPECT_EQ(child->waitForExit(5s), 128 + SIGKILL);
    EXPECT_EQ(child->endingSignal(), SIGKILL);
}

} // namespace
} // namespace framewell
