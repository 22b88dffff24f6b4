#include "services/qt/linux/FreedesktopNotices.h"
#include "tests/desktop/NotificationServer.h"
#include "tests/desktop/PrivateBus.h"
#include "tests/desktop/XServer.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/QtTestApp.h"

#include <gtest/gtest.h>
#include <optional>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using testing::NotificationServer;
using testing::PrivateBus;
using testing::XServer;

// What the desktop answered for one brief notice; nothing while it has not.
std::optional<bool> flashed(DesktopNotices& notices, const QString& title) {
    std::optional<bool> answer;
    notices.flash(title, "Body", "edit-copy", 2000, [&answer](bool taken) { answer = taken; });
    testing::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return answer.has_value();
        },
        10s);
    return answer;
}

// A real notification service (xfce4-notifyd) on a session bus of the test's own: with none on the bus a
// brief notice is told as not shown; with one, each is shown, in place of the one before, so that a
// repeated Copy report never piles them up.
TEST(FreedesktopNoticesFlash, TheDesktopsServiceShowsEachInPlaceOfTheLast) {
    testing::qtApp();
    std::string why;
    auto x = XServer::startXvfb(why);
    if (!x) {
        GTEST_SKIP() << why;
    }
    auto bus = PrivateBus::start("", why);
    ASSERT_TRUE(bus) << why;
    {
        FreedesktopNotices notices(
            QDBusConnection::connectToBus(QString::fromStdString(bus->address()), "flash"));
        EXPECT_EQ(flashed(notices, "Nobody listens"), false);

        auto server = NotificationServer::start(x->display(), bus->address(), why);
        if (!server) {
            GTEST_SKIP() << why;
        }
        const std::optional<unsigned> before = server->notify("another app's");
        ASSERT_TRUE(before);
        EXPECT_EQ(flashed(notices, "Report copied"), true);
        EXPECT_EQ(flashed(notices, "Report copied"), true);
        // The two took one id between them: the second replaced the first.
        EXPECT_EQ(server->notify("another app's"), *before + 2);
    }
    QDBusConnection::disconnectFromBus("flash");
}

} // namespace
} // namespace framewell
