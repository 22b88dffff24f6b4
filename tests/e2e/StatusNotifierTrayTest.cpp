#include "Session.h"
#include "StatusNotifierClient.h"
#include "TestDesktop.h"
#include "tests/desktop/DiesWithTest.h"
#include "tests/desktop/PrivateBus.h"
#include "tests/support/IconLegibility.h"
#include "XfcePanel.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace framewell {
namespace {

using testing::ChildProcess;
using testing::diesWithTest;
using testing::IconLegibility;
using testing::PrivateBus;
using testing::Session;
using testing::StatusNotifierClient;
using testing::TestDesktop;
using testing::XfcePanel;
using namespace std::chrono_literals;

std::optional<std::string> lineStarting(ChildProcess& host, const std::string& prefix,
                                        std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        auto line = host.readLine(
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()));
        if (!line) {
            return std::nullopt;
        }
        if (line->rfind(prefix, 0) == 0) {
            return line;
        }
    }
    return std::nullopt;
}

// The picture a 22-pixel panel shows: the one sent at that size.
std::optional<QImage> picture22(const std::vector<QImage>& pixmaps) {
    for (const QImage& image : pixmaps) {
        if (image.width() == 22) {
            return image;
        }
    }
    return std::nullopt;
}

const QRgb lightPanel = 0xFFF6F5F4; // Adwaita's and xfce4-panel's light background
const QRgb darkPanel = 0xFF202020;

// An app started before the panel (an autostart entry that runs first): the item registers as soon as the
// watcher appears, under the title "Framewell", with a tooltip, a menu that the host reads over D-Bus and
// clicks, an icon legible on light and dark panels alike (no portal tells which), and a click at a point
// that opens the panel there.
TEST(StatusNotifierTray, AWatcherThatComesAfterTheAppGetsTheItemItsMenuAndALegibleIcon) {
    TestDesktop desktop;
    std::string why;
    if (!desktop.startServer(why)) {
        GTEST_SKIP() << why;
    }
    auto bus = PrivateBus::start("", why);
    ASSERT_TRUE(bus) << why;
    Session session;
    auto env = session.env(desktop);
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus->address());
    std::string machine = std::string(FRAMEWELL_SOURCE_DIR) + "/tests/data/machines/blocking-mac";
    session.app = session.launch({"--simulate", machine}, env, "sni-app.log");
    ASSERT_TRUE(session.app);
    // The app is on the bus, its item waiting for a watcher, before any watcher is.
    auto early = StatusNotifierClient::connect(bus->address());
    ASSERT_TRUE(early);
    ASSERT_TRUE(TestDesktop::waitFor(
        [&] { return early->connectedFrom(static_cast<unsigned>(session.app->pid())); }, 10s))
        << "see sni-app.log";

    auto host = ChildProcess::start(
        FRAMEWELL_FAKE_STATUS_NOTIFIER_HOST, {},
        diesWithTest({.environment = {"DBUS_SESSION_BUS_ADDRESS=" + bus->address()}, .captureOutput = true}),
        why);
    ASSERT_TRUE(host) << why;
    ASSERT_TRUE(lineStarting(*host, "ready", 5s));
    ASSERT_TRUE(lineStarting(*host, "icon ", 10s)) << "the item never registered with the later watcher";

    auto client = StatusNotifierClient::connect(bus->address());
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->pickItem());
    EXPECT_EQ(client->property("Title").toString(), "Framewell");
    EXPECT_EQ(client->property("Id").toString(), "framewell");
    EXPECT_EQ(client->property("Status").toString(), "Active");
    // The first scan may still be on its way: the tooltip follows the verdict.
    EXPECT_TRUE(TestDesktop::waitFor(
        [&] { return client->toolTipTitle() == "Framewell: Display Mirroring is turned on"; }, 5s))
        << client->toolTipTitle().toStdString();
    // Under the title, what the count on the icon counts.
    EXPECT_EQ(client->toolTip().second, "4 on the icon: 2 display problems and 2 apps to check");

    std::vector<StatusNotifierClient::MenuEntry> menu = client->menu();
    QStringList labels;
    int copyReport = 0;
    for (const auto& entry : menu) {
        labels << (entry.type == "separator" ? QStringLiteral("-") : entry.label);
        if (entry.label == "Copy report") {
            copyReport = entry.id;
        }
    }
    EXPECT_EQ(labels, (QStringList{"Open Framewell", "Check now", "Copy report", "-",
                                   "Notify me when something starts capturing", "About Framewell", "-",
                                   "Quit Framewell"}));
    ASSERT_TRUE(client->clickMenu(copyReport));
    std::string clipboard;
    EXPECT_TRUE(TestDesktop::waitFor(
        [&] {
            clipboard = desktop.run({"xclip", "-o", "-selection", "clipboard"});
            return clipboard.rfind("Framewell Report (", 0) == 0;
        },
        5s))
        << clipboard;

    std::optional<QImage> icon = picture22(client->iconPixmaps());
    ASSERT_TRUE(icon) << "no 22-pixel picture in IconPixmap";
    for (QRgb panel : {lightPanel, darkPanel}) {
        SCOPED_TRACE("panel #" + QString::number(panel & 0xFFFFFF, 16).toStdString());
        EXPECT_GE(IconLegibility::standOut(*icon, panel), 3.0);
        EXPECT_GE(IconLegibility::figure(*icon, panel), 3.0);
    }

    // A host that does not draw menus asks for the menu at a point: the toolkit's menu opens there.
    const QRect underPoint(600, 14, 200, 200);
    QImage before = desktop.screenshot(underPoint);
    ASSERT_TRUE(client->call("ContextMenu", 600, 12));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return desktop.screenshot(underPoint) != before; }, 5s))
        << "no menu at the point";
    desktop.run({"xdotool", "key", "Escape"});
    EXPECT_TRUE(TestDesktop::waitFor([&] { return desktop.screenshot(underPoint) == before; }, 5s));

    // A host's click at a point of its panel (a top panel at x 300) opens the panel from there.
    ASSERT_TRUE(client->call("Activate", 300, 12));
    std::optional<TestDesktop::TopWindow> panel;
    ASSERT_TRUE(TestDesktop::waitFor(
        [&] {
            for (const auto& w : desktop.windowsTitled("Framewell")) {
                if (w.overrideRedirect) {
                    panel = w;
                }
            }
            return panel.has_value();
        },
        5s));
    EXPECT_NEAR(panel->geometry.center().x(), 300, 2);
    EXPECT_GT(panel->geometry.top(), 12);
    EXPECT_TRUE(session.app->running());
}

// The real StatusNotifier host that showed the fault: xfce4-panel 4.18, light and dark, no portal, no KDE.
// The pixels the panel receives (IconPixmap) stand out from the panel's own colour as it is on screen.
TEST(StatusNotifierTray, OnXfcePanelLightAndDarkTheIconStandsOutFromThePanel) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark panel" : "light panel");
        TestDesktop desktop;
        std::string why;
        if (!desktop.startServer(why)) {
            GTEST_SKIP() << why;
        }
        auto bus = PrivateBus::start("", why);
        ASSERT_TRUE(bus) << why;
        auto panel = XfcePanel::start(desktop.name(), bus->address(), dark, why);
        if (!panel) {
            GTEST_SKIP() << why;
        }
        Session session;
        auto env = session.env(desktop);
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus->address());
        std::string machine = std::string(FRAMEWELL_SOURCE_DIR) + "/tests/data/machines/watch-mac";
        session.app =
            session.launch({"--simulate", machine}, env, dark ? "xfce-dark-app.log" : "xfce-light-app.log");
        ASSERT_TRUE(session.app);

        auto client = StatusNotifierClient::connect(bus->address());
        ASSERT_TRUE(client);
        ASSERT_TRUE(TestDesktop::waitFor([&] { return client->pickItem(); }, 10s))
            << "the item never reached xfce4-panel's watcher";
        std::optional<QImage> icon;
        ASSERT_TRUE(
            TestDesktop::waitFor([&] { return (icon = picture22(client->iconPixmaps())).has_value(); }, 5s));
        QImage shot = desktop.settledScreenshot(); // the panel has drawn the item
        QRgb backdrop = shot.pixel(shot.width() - 20, XfcePanel::height / 2) | 0xFF000000;
        EXPECT_EQ(IconLegibility::luminance(backdrop) > 0.5, !dark) << std::hex << backdrop;
        double standOut = IconLegibility::standOut(*icon, backdrop);
        double figure = IconLegibility::figure(*icon, backdrop);
        std::printf("  xfce4-panel %s (#%06x): icon stands out %.1f:1, figure %.1f:1\n",
                    dark ? "dark" : "light", backdrop & 0xFFFFFF, standOut, figure);
        EXPECT_GE(standOut, 3.0);
        EXPECT_GE(figure, 3.0);
        shot.copy(0, 0, 240, XfcePanel::height + 8)
            .scaled(480, 2 * (XfcePanel::height + 8), Qt::KeepAspectRatio, Qt::FastTransformation)
            .save(QString::fromStdString(session.artifact(dark ? "xfce-dark.png" : "xfce-light.png")));
    }
}

} // namespace
} // namespace framewell
