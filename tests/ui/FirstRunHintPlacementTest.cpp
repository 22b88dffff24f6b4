// The first-run note on an X server of the test's own, with trayer's XEmbed tray at the left or the right
// end of the top edge: the note opens under the icon, whose place the tray tells, and not in a corner of
// its own choosing.
#include "QtTestApp.h"
#include "services/qt/ToolkitTrayIcon.h"
#include "tests/desktop/DiesWithTest.h"
#include "tests/desktop/PrivateBus.h"
#include "tests/desktop/XServer.h"
#include "tests/support/EngineHarness.h"
#include "ui/shell/FirstRunHint.h"
#include "ui/shell/FramewellTrayItem.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>

namespace framewell {
namespace {

using testing::ChildProcess;

// One X server and one application on it for the whole process (Qt allows one application object), on
// a session bus of its own, as a desktop session has one: without one, the toolkit's look for a
// StatusNotifier tray would have the bus library launch a bus daemon for the X display.
struct Desktop {
    std::unique_ptr<testing::XServer> server;
    std::unique_ptr<testing::PrivateBus> bus;
    std::string whyNot;
};

Desktop& desktop() {
    static Desktop* d = [] {
        auto* made = new Desktop;
        made->server = testing::XServer::startXvfb(made->whyNot, "1024x768");
        made->bus = made->server ? testing::PrivateBus::start("", made->whyNot) : nullptr;
        if (made->server && made->bus) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(made->bus->address()));
            qputenv("DISPLAY", QByteArray::fromStdString(made->server->display()));
            qputenv("QT_QPA_PLATFORM", "xcb");
            testing::qtApp();
        }
        return made;
    }();
    return *d;
}

template <typename Done> bool spinUntil(Done done, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

class FirstRunHintPlacement : public ::testing::TestWithParam<const char*> {};

TEST_P(FirstRunHintPlacement, TheNoteOpensUnderTheIconWhereTheTrayTellsIt) {
    Desktop& d = desktop();
    if (!d.server || !d.bus) {
        GTEST_SKIP() << "no X server or session bus: " << d.whyNot;
    }
    std::string whyNot;
    auto tray =
        ChildProcess::start("trayer",
                            {"--edge", "top", "--align", GetParam(), "--widthtype", "request", "--height",
                             "32", "--transparent", "false", "--tint", "0x202020"},
                            testing::diesWithTest({.environment = {d.server->environmentEntry()}}), whyNot);
    if (!tray) {
        GTEST_SKIP() << "no trayer: " << whyNot;
    }
    ASSERT_TRUE(spinUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); })) << "trayer took no tray";

    testing::EngineHarness h("clear-mac");
    h.create();
    auto owned = std::make_unique<ToolkitTrayIcon>();
    ToolkitTrayIcon* icon = owned.get();
    FramewellTrayItem item(h.engine, h.mainQueue, std::move(owned));
    h.settle();
    // Docked and laid out: the icon's window is in the strip, no longer where the toolkit made it (the
    // screen's origin), and as tall as the 32-pixel strip gives it (all but its border).
    ASSERT_TRUE(spinUntil([&] {
        return icon->geometry() && icon->geometry()->topLeft() != QPoint(0, 0) &&
               icon->geometry()->height() >= 28;
    })) << "the icon did not dock";

    h.mainQueue->advance(61); // past the start-up reveal: the icon would hide now, the first time
    h.settle();
    FirstRunHint* hint = item.hint();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(spinUntil([&] { return hint->isVisible() && hint->windowHandle()->isExposed(); }));
    const QRect at = *icon->geometry();
    const QRect note = hint->frameGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    SCOPED_TRACE(std::string(GetParam()) + ": icon " + std::to_string(at.x()) + "," + std::to_string(at.y()) +
                 " " + std::to_string(at.width()) + "x" + std::to_string(at.height()) + ", note " +
                 std::to_string(note.x()) + "," + std::to_string(note.y()) + " " +
                 std::to_string(note.width()) + "x" + std::to_string(note.height()));
    EXPECT_TRUE(note.left() <= at.center().x() && at.center().x() <= note.right()) << "not under the icon";
    EXPECT_GT(note.top(), at.bottom());
    EXPECT_LE(note.top(), at.bottom() + 12) << "not just below the tray";
    EXPECT_TRUE(screen.contains(note));
    hint->dismissButton()->click();
    tray->stop();
}

INSTANTIATE_TEST_SUITE_P(TrayAtEitherEnd, FirstRunHintPlacement, ::testing::Values("left", "right"));

} // namespace
} // namespace framewell
