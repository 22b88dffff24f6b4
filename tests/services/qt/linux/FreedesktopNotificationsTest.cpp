#include "services/qt/linux/FreedesktopNotifications.h"

#include "tests/desktop/NotificationServer.h"
#include "tests/desktop/PrivateBus.h"
#include "tests/desktop/XServer.h"
#include "tests/support/WaitUntil.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <QCoreApplication>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using testing::NotificationServer;
using testing::PrivateBus;
using testing::XServer;

// What the desktop answered for one notice; nothing while it has not.
std::optional<bool> shown(Notifications& notifications, const QString& summary) {
    std::optional<bool> answer;
    notifications.show({.summary = summary, .body = "Body", .showForMs = 2000},
                       [&answer](bool taken) { answer = taken; });
    testing::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return answer.has_value();
        },
        10s);
    return answer;
}

// A real notification service (xfce4-notifyd) on a session bus of the test's own: with none on the bus the
// notice is told as not shown; with one, each notice is shown, in place of the one before, so that
// a repeated Copy report never piles them up. This process's session bus is the private one, set before
// the toolkit first connects to it; the test has the program to itself.
TEST(FreedesktopNotifications, TheDesktopsServiceShowsEachNoticeInPlaceOfTheLast) {
    std::string why;
    auto x = XServer::startXvfb(why);
    if (!x) {
        GTEST_SKIP() << why;
    }
    auto bus = PrivateBus::start("", why);
    ASSERT_TRUE(bus) << why;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
    int argc = 1;
    char name[] = "notifications-test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    FreedesktopNotifications notifications("com.veldtcraft.framewell");
    EXPECT_EQ(shown(notifications, "Nobody listens"), false);

    auto server = NotificationServer::start(x->display(), bus->address(), why);
    if (!server) {
        GTEST_SKIP() << why;
    }
    const std::optional<unsigned> before = server->notify("another app's");
    ASSERT_TRUE(before);
    EXPECT_EQ(shown(notifications, "Report copied"), true);
    EXPECT_EQ(shown(notifications, "Report copied"), true);
    // The two took one id between them: the second replaced the first.
    EXPECT_EQ(server->notify("another app's"), *before + 2);
}

} // namespace
} // namespace framewell
