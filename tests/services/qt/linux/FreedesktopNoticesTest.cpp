/*
 * Drives the desktop notices client over a real session bus against a fake service in the same
 * process. The fixture starts the bus, offer puts the fake on it with the capabilities a test
 * picks, and the client talks to it over a second connection. Calls to the fake are recorded for
 * the test to inspect, and emitSignal plays the service's signals back. Replies and outcomes
 * arrive through the Qt event loop, so a test has to spin it before it looks at a result.
 */
#include "services/qt/linux/FreedesktopNotices.h"

#include "tests/desktop/PrivateBus.h"
#include "tests/ui/QtTestApp.h"

#include <gtest/gtest.h>
#include <optional>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>

namespace framewell {
namespace {

using Outcome = DesktopNotices::Outcome;

// A notification service of the test's own on a private bus: it answers as a desktop's does and keeps
// what it was asked.
class FakeNotificationService final : public QDBusVirtualObject {
public:
    explicit FakeNotificationService(QStringList capabilities) : capabilities_(std::move(capabilities)) {}

    QString introspect(const QString&) const override { return {}; }
    // Dispatches on the member name alone; path and interface are not looked at. Returning false
    // leaves the message unhandled, so an unexpected call is not answered as if it had worked.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        if (member == "GetCapabilities") {
            connection.send(message.createReply(QVariant(capabilities_)));
        } else if (member == "Notify") {
            notified.push_back(message.arguments());
            // Every Notify gets a fresh id, also one that replaces another: the first is answered
            // with 41, the second with 42. Tests rely on this to tell which earlier notice a later
            // call names.
            connection.send(message.createReply(QVariant(uint(++lastId))));
        } else if (member == "CloseNotification") {
            // value(0) yields an invalid variant when there is no argument, so such a call would
            // be recorded as id 0 and not read out of range.
            closed.push_back(message.arguments().value(0).toUInt());
            connection.send(message.createReply());
        } else {
            return false;
        }
        return true;
    }

    std::vector<QVariantList> notified;
    std::vector<uint> closed;
    // The id given out last, to which tests address their signals. Starting at 40 keeps the ids
    // apart from 0, which in a Notify means that nothing is replaced.
    uint lastId = 40;

private:
    QStringList capabilities_;
};

class FreedesktopNoticesTest : public ::testing::Test {
protected:
    // The application comes first because event processing needs one. A skip here leaves out the
    // test body but still runs TearDown, which is why that checks bus_ for null.
    void SetUp() override {
        testing::qtApp();
        std::string whyNot;
        bus_ = testing::PrivateBus::start("", whyNot);
        if (!bus_) {
            GTEST_SKIP() << "no session bus of our own: " << whyNot;
        }
    }
    // Qt keeps connections by name for the whole process. Left open, these names would give the
    // next test the old connections, to a bus that is gone.
    void TearDown() override {
        if (bus_) {
            QDBusConnection::disconnectFromBus("fake-notifications");
            QDBusConnection::disconnectFromBus("framewell");
        }
    }
    // The service on the bus, as a desktop runs it.
    void offer(QStringList capabilities) {
        // The fixture owns the service, since registering it hands the connection only a pointer.
        // It has to outlive that registration.
        service_ = std::make_unique<FakeNotificationService>(std::move(capabilities));
        QDBusConnection connection =
            QDBusConnection::connectToBus(QString::fromStdString(bus_->address()), "fake-notifications");
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
        ASSERT_TRUE(connection.registerService(FreedesktopNotices::service));
        ASSERT_TRUE(connection.registerVirtualObject(FreedesktopNotices::path, service_.get()));
    }
    // Repeated calls within a test give the same connection, because the name is already known to
    // Qt.
    QDBusConnection client() const {
        return QDBusConnection::connectToBus(QString::fromStdString(bus_->address()), "framewell");
    }
    // Sends from the connection that owns the service name, so the bus marks the signal as the
    // service's own. offer must have run before, as the connection is looked up by its name.
    void emitSignal(const char* name, const QVariantList& arguments) {
        QDBusMessage signal =
            QDBusMessage::createSignal(FreedesktopNotices::path, FreedesktopNotices::service, name);
        signal.setArguments(arguments);
        QDBusConnection(QStringLiteral("fake-notifications")).send(signal);
    }
    // Runs the event loop in slices of up to 10 ms, for about five seconds at most. The condition
    // is asked once more at the end, so it must bear being called again after it came true.
    template <typename Done> bool spinUntil(Done done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return done();
    }

    // Members go in reverse order, so the service is destroyed before the bus.
    std::unique_ptr<testing::PrivateBus> bus_;
    std::unique_ptr<FakeNotificationService> service_;
};

TEST_F(FreedesktopNoticesTest, ANoticeWithButtonsTellsWhichOneThePersonChose) {
    offer({"actions", "body"});
    FreedesktopNotices notices(client());
    std::vector<Outcome> outcomes;
    notices.show("The tray icon hides while all is clear", "Framewell keeps watching.",
                 {"Always Show Icon", "OK"}, [&](Outcome outcome) { outcomes.push_back(outcome); });
    ASSERT_TRUE(spinUntil([&] { return !service_->notified.empty(); }));
    const QVariantList& call = service_->notified.front();
    // The positions follow Notify's arguments: application name, id to replace, icon, summary,
    // body, actions, hints and timeout.
    ASSERT_EQ(call.size(), 8);
    EXPECT_EQ(call[0].toString(), "Framewell");
    EXPECT_EQ(call[3].toString(), "The tray icon hides while all is clear");
    EXPECT_EQ(call[4].toString(), "Framewell keeps watching.");
    // Keys and labels alternate in one flat list, and the key is the button's index. "0" coming
    // back is therefore reported as action 0.
    EXPECT_EQ(call[5].toStringList(), (QStringList{"0", "Always Show Icon", "1", "OK"}));
    // The nested map arrives still marshalled as a QDBusArgument, so it needs qdbus_cast to become
    // a QVariantMap.
    EXPECT_EQ(qdbus_cast<QVariantMap>(call[6]).value("desktop-entry").toString(), FRAMEWELL_APP_ID);
    EXPECT_EQ(call[7].toInt(), 0) << "kept until answered";

    emitSignal("ActionInvoked", {uint(99), QStringLiteral("0")}); // another program's notice
    // lastId is 41 here. The reply to Notify and this signal leave by the same connection, so the
    // client learns the id before the signal reaches it.
    emitSignal("ActionInvoked", {service_->lastId, QStringLiteral("0")});
    ASSERT_TRUE(spinUntil([&] { return !outcomes.empty(); }));
    // A close that follows an answer must not count as a second outcome; the single entry checked
    // below would become two.
    emitSignal("NotificationClosed", {service_->lastId, uint(2)});
    ASSERT_TRUE(spinUntil([&] { return !service_->closed.empty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(outcomes.size(), 1u) << "one answer per notice";
    EXPECT_EQ(outcomes[0].kind, Outcome::Kind::chosen);
    EXPECT_EQ(outcomes[0].action, 0);
    EXPECT_EQ(service_->closed, std::vector<uint>{service_->lastId}) << "taken down once answered";
}

TEST_F(FreedesktopNoticesTest, ANoticeClosedWithoutAnAnswerEndsSo) {
    offer({"actions"});
    FreedesktopNotices notices(client());
    std::optional<Outcome> outcome;
    notices.show("Title", "Body", {"Yes", "No"}, [&](Outcome o) { outcome = o; });
    ASSERT_TRUE(spinUntil([&] { return !service_->notified.empty(); }));
    emitSignal("NotificationClosed", {service_->lastId, uint(2)});
    ASSERT_TRUE(spinUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->kind, Outcome::Kind::closed);
}

// A service that cannot take an answer, or none at all: nothing is shown, and the caller says it its own
// way.
TEST_F(FreedesktopNoticesTest, WithoutButtonsOrWithoutAServiceNothingIsShown) {
    // The order matters: the first pass has a service without "actions", and its end takes that
    // service away for the second.
    for (bool serviceThere : {true, false}) {
        if (serviceThere) {
            offer({"body", "persistence"});
        }
        FreedesktopNotices notices(client());
        std::optional<Outcome> outcome;
        // No manner is passed, and by default a notice insists on its buttons, so it is refused
        // instead of shown without them.
        notices.show("Title", "Body", {"Yes", "No"}, [&](Outcome o) { outcome = o; });
        ASSERT_TRUE(spinUntil([&] { return outcome.has_value(); })) << "service there: " << serviceThere;
        EXPECT_EQ(outcome->kind, Outcome::Kind::notShown);
        if (serviceThere) {
            EXPECT_TRUE(service_->notified.empty());
            // Dropping the connection frees the service name, so the next pass finds nobody there.
            // It comes before the reset because the connection still points at the object.
            QDBusConnection::disconnectFromBus("fake-notifications");
            service_.reset();
        }
    }
}

// What the tray says when something starts capturing: in the desktop's usual time, with the click on the
// notice as its first action, the app's icon, markup escaped where the service reads it, and each notice in
// the place of the one before, also of one still on its way (no stack).
TEST_F(FreedesktopNoticesTest, AReplacingNoticeTakesThePlaceOfTheOneUp) {
    offer({"actions", "body", "body-markup"});
    FreedesktopNotices notices(
        client(), [](const std::string& appId) { return QString::fromStdString("icon-of-" + appId); },
        "framewell-icon");
    const DesktopNotices::Manner manner{.appId = "rec.desktop",
                                        .needsButtons = false,
                                        .expires = true,
                                        .firstActionOnClick = true,
                                        .replacing = true};
    std::vector<Outcome> first;
    // The event loop does not run between the two calls, so the second is asked for before the
    // fake has answered the first with an id.
    notices.show(
        "Check for screen sharing", "Rec <b>& co</b>: records", {"Open", "Mute Rec"},
        [&](Outcome o) { first.push_back(o); }, manner);
    notices.show(
        "Check for screen sharing", "Second", {"Open"}, [](Outcome) {}, manner);
    ASSERT_TRUE(spinUntil([&] { return service_->notified.size() == 2; }));
    // The reference holds only until the next Notify is recorded, since push_back may move the
    // lists. It is not used after the third notice is asked for.
    const QVariantList& call = service_->notified[0];
    EXPECT_EQ(call[1].toUInt(), 0u);
    EXPECT_EQ(call[2].toString(), "icon-of-rec.desktop");
    EXPECT_EQ(call[4].toString(), "Rec &lt;b&gt;&amp; co&lt;/b&gt;: records");
    // With firstActionOnClick the first key is "default" in place of "0", while the second keeps
    // its index "1".
    EXPECT_EQ(call[5].toStringList(), (QStringList{"default", "Open", "1", "Mute Rec"}));
    EXPECT_EQ(call[7].toInt(), -1) << "the desktop's usual time";
    EXPECT_EQ(service_->notified[1][1].toUInt(), 41u) << "sent once the first had its id, in its place";
    ASSERT_TRUE(spinUntil([&] { return !first.empty(); }));
    // Neither the fake nor the test sends NotificationClosed here, so the client itself reports
    // the replaced notice as closed.
    EXPECT_EQ(first[0].kind, Outcome::Kind::closed) << "the one replaced went";

    DesktopNotices::Manner own = manner;
    own.appId.reset();
    notices.show(
        "Check for screen sharing", "Third", {"Open"}, [](Outcome) {}, own);
    ASSERT_TRUE(spinUntil([&] { return service_->notified.size() == 3; }));
    // The fake gave the second notice 42 although it replaced 41, so the third must name the
    // newest id and not the first.
    EXPECT_EQ(service_->notified[2][1].toUInt(), 42u);
    EXPECT_EQ(service_->notified[2][2].toString(), "framewell-icon")
        << "about no app: the application's icon";
}

// A notice that needs no buttons shows where the service offers none, without them.
TEST_F(FreedesktopNoticesTest, ANoticeThatNeedsNoButtonsShowsWithoutThem) {
    offer({"body"});
    FreedesktopNotices notices(client());
    std::optional<Outcome> outcome;
    notices.show("Title", "Body", {"Open"}, [&](Outcome o) { outcome = o; }, {.needsButtons = false});
    ASSERT_TRUE(spinUntil([&] { return !service_->notified.empty(); }));
    // "Open" was passed but is left out of the call, because the service does not list "actions".
    EXPECT_EQ(service_->notified[0][5].toStringList(), QStringList());
    // One more round of events gives an outcome sent too early the chance to show up before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(outcome) << "it is up";
}

// Another program on the bus may send the service's signals: only the service's own are heard, and the
// activation token it sends before an answer comes with that answer.
TEST_F(FreedesktopNoticesTest, OnlyTheServiceIsHeardAndItsTokenComesWithTheAnswer) {
    offer({"actions"});
    FreedesktopNotices notices(client());
    std::vector<Outcome> outcomes;
    notices.show("Title", "Body", {"Open", "Mute"}, [&](Outcome o) { outcomes.push_back(o); },
                 {.firstActionOnClick = true});
    ASSERT_TRUE(spinUntil([&] { return !service_->notified.empty(); }));
    QDBusConnection other = QDBusConnection::connectToBus(QString::fromStdString(bus_->address()), "other");
    QDBusMessage forged =
        QDBusMessage::createSignal(FreedesktopNotices::path, FreedesktopNotices::service, "ActionInvoked");
    // The forged signal carries the right id but the other button. Had it been heard, the outcome
    // would be action 1 and not 0.
    forged.setArguments({service_->lastId, QStringLiteral("1")});
    ASSERT_TRUE(other.send(forged));
    // The bus handles one connection's messages in order, so its reply means that the forged
    // signal was dealt with before the real ones are sent.
    other.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "GetId")); // the forged one is out
    // The token has a signal of its own, ahead of the answer, so the client has to keep it until
    // ActionInvoked comes for the same id.
    emitSignal("ActivationToken", {service_->lastId, QStringLiteral("token-7")});
    emitSignal("ActionInvoked", {service_->lastId, QStringLiteral("default")});
    ASSERT_TRUE(spinUntil([&] { return !outcomes.empty(); }));
    QCoreApplication::processEvents();
    // TearDown does not drop this name, so it is dropped here, ahead of the assertions that could
    // leave the test.
    QDBusConnection::disconnectFromBus("other");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, Outcome::Kind::chosen);
    EXPECT_EQ(outcomes[0].action, 0) << "the click on the notice";
    EXPECT_EQ(outcomes[0].activationToken, "token-7");
}

// A brief notice (the menu's Copy report) needs no buttons of the service: it goes as transient and of
// low urgency, for the time asked, and the next takes its place.
TEST_F(FreedesktopNoticesTest, ABriefNoticeIsTransientAndTakesThePlaceOfTheLast) {
    offer({"body"});
    FreedesktopNotices notices(client());
    std::vector<bool> shown;
    for (int i = 0; i < 2; ++i) {
        notices.flash("Report copied", "On the clipboard.", "edit-copy", 2500,
                      [&](bool s) { shown.push_back(s); });
        // Waits for each answer before the next round, one after the first and two after the
        // second, so the second notice is sent when the first already has its id.
        ASSERT_TRUE(spinUntil([&] { return shown.size() == static_cast<std::size_t>(i + 1); }));
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true}));
    ASSERT_EQ(service_->notified.size(), 2u);
    const QVariantList& first = service_->notified[0];
    EXPECT_EQ(first[1].toUInt(), 0u);
    EXPECT_EQ(first[2].toString(), "edit-copy");
    EXPECT_EQ(first[3].toString(), "Report copied");
    EXPECT_EQ(first[5].toStringList(), QStringList());
    const QVariantMap hints = qdbus_cast<QVariantMap>(first[6]);
    EXPECT_TRUE(hints.value("transient").toBool());
    EXPECT_EQ(hints.value("urgency").toInt(), 0);
    EXPECT_EQ(hints.value("desktop-entry").toString(), FRAMEWELL_APP_ID);
    EXPECT_EQ(first[7].toInt(), 2500);
    // After two notices lastId is 42, so the id to replace must be 41, the first one's.
    EXPECT_EQ(service_->notified[1][1].toUInt(), service_->lastId - 1) << "replaces the first";
}

} // namespace
} // namespace framewell
