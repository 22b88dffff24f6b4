// The notification client on a session bus of the test's own, against a stand-in notification service
// (tests/desktop/FakeNotificationServer.cpp) that prints each Notify it receives.
#include "services/qt/linux/FreedesktopNotifications.h"

#include "tests/desktop/DiesWithTest.h"
#include "tests/desktop/PrivateBus.h"
#include "tests/ui/QtTestApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QCoreApplication>
#include <QDBusMessage>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::ChildProcess;
using testing::PrivateBus;
using Clock = std::chrono::steady_clock;

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto until = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > until) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A session bus with the stand-in service (`serverOptions`; none: no service at all), the client on a
// connection of its own, and a second connection for what another program on the bus may send.
class Desktop {
public:
    explicit Desktop(const std::optional<std::vector<std::string>>& serverOptions) {
        testing::qtApp();
        std::string why;
        bus_ = PrivateBus::start("", why);
        if (!bus_) {
            ADD_FAILURE() << why;
            return;
        }
        if (serverOptions) {
            server_ = ChildProcess::start(
                FRAMEWELL_FAKE_NOTIFICATION_SERVER, *serverOptions,
                testing::diesWithTest(
                    {.environment = {"DBUS_SESSION_BUS_ADDRESS=" + bus_->address()}, .captureOutput = true}),
                why);
            if (!server_ || server_->readLine(10s) != "ready") {
                ADD_FAILURE() << "the stand-in service did not start: " << why;
            }
        }
        const QString address = QString::fromStdString(bus_->address());
        notifications = std::make_unique<FreedesktopNotifications>(
            QDBusConnection::connectToBus(address, clientName),
            [](const std::string& id) { return "icon-of-" + id; }, "framewell-icon",
            QStringLiteral("com.example.framewell"));
        notifications->onAction = [this](const std::string& key, const LaunchContext& context) {
            actions.emplace_back(key, context.activationToken);
        };
        other_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, otherName));
    }
    ~Desktop() {
        notifications.reset();
        other_.reset();
        QDBusConnection::disconnectFromBus(clientName);
        QDBusConnection::disconnectFromBus(otherName);
    }

    // The next Notify the service received, while the client's replies are handled.
    std::optional<json> nextNotify() {
        std::optional<std::string> line;
        pumpUntil([&] { return (line = server_->readLine(10ms)).has_value(); });
        return line ? std::optional(json::parse(*line)) : std::nullopt;
    }
    // A call to the stand-in's own interface, as if the user acted on the notification `id`.
    void user(const char* method, const QVariantList& arguments) {
        QDBusMessage call =
            QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                           "org.framewell.test.FakeNotifications", method);
        call.setArguments(arguments);
        EXPECT_EQ(other_->call(call).type(), QDBusMessage::ReplyMessage);
    }
    // A signal of the service's interface sent by another program.
    void forged(const char* name, const QVariantList& arguments) {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                         "org.freedesktop.Notifications", name);
        signal.setArguments(arguments);
        EXPECT_TRUE(other_->send(signal));
    }

    static DesktopNotifications::Notification about(const std::string& app) {
        return {.summary = "Check for screen sharing",
                .body = app + ": <b>records</b> & more",
                .appId = app + ".desktop",
                .actions = {{.key = "default", .label = "Open"}, {.key = "mute", .label = "Mute " + app}}};
    }

    std::unique_ptr<FreedesktopNotifications> notifications;
    std::vector<std::pair<std::string, std::string>> actions; // key, activation token

private:
    static constexpr const char* clientName = "framewell-client";
    static constexpr const char* otherName = "framewell-other";
    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<QDBusConnection> other_;
};

// One notification: each new one replaces it while it shows (also one asked for before the service
// answered the one before), and one after it was dismissed is a new one.
TEST(FreedesktopNotifications, OneNotificationThatTheNextReplaces) {
    Desktop desktop(std::vector<std::string>{"--actions"});
    desktop.notifications->show(Desktop::about("Vidcap"));
    desktop.notifications->show(Desktop::about("Recorder"));
    EXPECT_TRUE(desktop.notifications->showing()) << "on its way";
    const std::optional<json> first = desktop.nextNotify();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (json{{"id", 1},
                            {"replaces", 0},
                            {"app", "Framewell"},
                            {"icon", "icon-of-Vidcap.desktop"},
                            {"summary", "Check for screen sharing"},
                            {"body", "Vidcap: <b>records</b> & more"},
                            {"actions", {"default", "Open", "mute", "Mute Vidcap"}},
                            {"desktopEntry", "com.example.framewell"}}));
    const std::optional<json> second = desktop.nextNotify();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->at("replaces"), 1);
    EXPECT_EQ(second->at("id"), 1);
    EXPECT_EQ(second->at("body"), "Recorder: <b>records</b> & more");

    desktop.user("Dismiss", {1u});
    ASSERT_TRUE(pumpUntil([&] { return !desktop.notifications->showing(); }));
    DesktopNotifications::Notification own = Desktop::about("Vidcap");
    own.appId.reset();
    desktop.notifications->show(own);
    const std::optional<json> third = desktop.nextNotify();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->at("replaces"), 0);
    EXPECT_EQ(third->at("id"), 2);
    EXPECT_EQ(third->at("icon"), "framewell-icon") << "about no app: the application's own icon";
}

// Actions only where the service offers them; the body escaped only where it reads markup.
TEST(FreedesktopNotifications, ActionsAndMarkupFollowWhatTheServiceOffers) {
    for (const bool markup : {false, true}) {
        Desktop desktop(markup ? std::vector<std::string>{"--markup"} : std::vector<std::string>{});
        desktop.notifications->show(Desktop::about("Vidcap"));
        const std::optional<json> told = desktop.nextNotify();
        ASSERT_TRUE(told);
        EXPECT_EQ(told->at("actions"), json::array());
        EXPECT_EQ(told->at("body"),
                  markup ? "Vidcap: &lt;b&gt;records&lt;/b&gt; &amp; more" : "Vidcap: <b>records</b> & more");
    }
}

// Another program on the bus may send the service's signals: the client hears the service alone. The
// forged ones go first, so had they been taken, they would have been by the time the real one is.
TEST(FreedesktopNotifications, OnlyTheServiceIsHeard) {
    Desktop desktop(std::vector<std::string>{"--actions"});
    desktop.notifications->show(Desktop::about("Vidcap"));
    ASSERT_TRUE(desktop.nextNotify());
    // Once an action is heard, the client knows the notification's id.
    desktop.user("Invoke", {1u, QStringLiteral("default")});
    ASSERT_TRUE(pumpUntil([&] { return desktop.actions.size() == 1; }));
    desktop.forged("ActionInvoked", {1u, QStringLiteral("mute")});
    desktop.forged("NotificationClosed", {1u, 2u});
    desktop.user("Invoke", {1u, QStringLiteral("default")});
    ASSERT_TRUE(pumpUntil([&] { return desktop.actions.size() == 2; }));
    EXPECT_EQ(desktop.actions, (std::vector<std::pair<std::string, std::string>>{{"default", "token-1"},
                                                                                 {"default", "token-1"}}));
    EXPECT_TRUE(desktop.notifications->showing()) << "a forged NotificationClosed closes nothing";
}

// No service on the bus: nothing shows, and nothing waits for one.
TEST(FreedesktopNotifications, WithoutAServiceNothingShows) {
    Desktop desktop(std::nullopt);
    desktop.notifications->show(Desktop::about("Vidcap"));
    EXPECT_TRUE(pumpUntil([&] { return !desktop.notifications->showing(); }));
    EXPECT_TRUE(desktop.actions.empty());
}

} // namespace
} // namespace framewell
