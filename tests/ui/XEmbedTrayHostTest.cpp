#include "services/qt/linux/XEmbedTrayHost.h"

#include "tests/desktop/XServer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QGuiApplication>

namespace framewell {
namespace {

using testing::XServer;

// One X server and one application on it for the whole process (Qt allows one application object).
struct Desktop {
    std::unique_ptr<XServer> server;
    std::unique_ptr<QGuiApplication> app;
    std::string whyNot;
};

Desktop& desktop() {
    static Desktop* d = [] {
        auto* made = new Desktop;
        made->server = XServer::startXvfb(made->whyNot);
        if (made->server) {
            qputenv("DISPLAY", QByteArray::fromStdString(made->server->display()));
            qputenv("QT_QPA_PLATFORM", "xcb");
            static int argc = 1;
            static char name[] = "framewell-test";
            static char* argv[] = {name, nullptr};
            made->app = std::make_unique<QGuiApplication>(argc, argv);
        }
        return made;
    }();
    return *d;
}

bool spin(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// A tray host of the test's own, on its own connection: a hidden window that owns the selection, and a
// visible strip of one colour with an icon docked in it, both of the same client (one _NET_WM_PID).
class StandInHost {
public:
    StandInHost() : c_(xcb_connect(nullptr, nullptr)) {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    }
    ~StandInHost() { xcb_disconnect(c_); }

    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr);
        xcb_atom_t a = reply ? reply->atom : 0;
        std::free(reply);
        return a;
    }
    xcb_window_t window(xcb_window_t parent, int x, int y, int w, int h, uint32_t background, bool map,
                        uint32_t pid) {
        xcb_window_t id = xcb_generate_id(c_);
        uint32_t values[] = {background};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, id, parent, x, y, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen_->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
        if (map) {
            xcb_map_window(c_, id);
        }
        return id;
    }
    void showStrip(uint32_t colour, uint32_t pid = 4242) {
        strip_ = window(screen_->root, 900, 0, 60, 32, colour, true, pid);
        xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, strip_, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                            1, &dock);
        window(strip_, 4, 4, 22, 24, 0x101010, true, pid); // a docked icon, darker than the strip
        xcb_flush(c_);
    }
    // Takes the selection and announces it, as a tray host does.
    void own(std::optional<std::array<uint32_t, 3>> foreground = std::nullopt, uint32_t pid = 4242) {
        owner_ = window(screen_->root, -100, -100, 10, 10, 0, false, pid);
        if (foreground) {
            std::array<uint32_t, 12> colours{};
            std::copy(foreground->begin(), foreground->end(), colours.begin());
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, owner_, atom("_NET_SYSTEM_TRAY_COLORS"),
                                XCB_ATOM_CARDINAL, 32, 12, colours.data());
        }
        xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S0");
        xcb_set_selection_owner(c_, owner_, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = screen_->root;
        manager.type = atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection;
        manager.data.data32[2] = owner_;
        xcb_send_event(c_, 0, screen_->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&manager));
        xcb_flush(c_);
    }

private:
    xcb_connection_t* c_;
    xcb_screen_t* screen_;
    xcb_window_t owner_ = 0;
    xcb_window_t strip_ = 0;
};

#define NEED_DESKTOP()                                                                                       \
    if (!desktop().app) {                                                                                    \
        GTEST_SKIP() << "no X server: " << desktop().whyNot;                                                 \
    }

// Each case runs in a process of its own under CTest; run together, they take the selection in turn.

TEST(XEmbedTrayHost, NoHostNoLook) {
    NEED_DESKTOP();
    auto host = XEmbedTrayHost::attach();
    ASSERT_TRUE(host);
    EXPECT_FALSE(host->look().has_value());
}

TEST(XEmbedTrayHost, TheColourTheHostAsksForNeedsNoWait) {
    NEED_DESKTOP();
    auto host = XEmbedTrayHost::attach();
    int changes = 0;
    host->onChanged = [&] { ++changes; };
    StandInHost standIn;
    standIn.showStrip(0x202020);
    standIn.own(std::array<uint32_t, 3>{0x3000, 0x4000, 0x50FF}); // 16 bits a channel
    ASSERT_TRUE(spin([&] { return changes > 0; }, 3000)) << "the host's announcement did not arrive";
    auto look = host->look();
    ASSERT_TRUE(look);
    EXPECT_EQ(look->foreground, QColor(0x30, 0x40, 0x50));
    EXPECT_FALSE(look->settling);
}

// The hidden selection owner says nothing of its looks; the visible dock window of the same client does,
// between the icons docked in it. A window of another client is not the strip. Right after the
// announcement the host counts as settling, until its strip reads the same twice with an icon in it.
TEST(XEmbedTrayHost, TheStripOfTheHostsOwnVisibleWindowOnceSettled) {
    NEED_DESKTOP();
    auto host = XEmbedTrayHost::attach();
    int changes = 0;
    host->onChanged = [&] { ++changes; };
    StandInHost other;
    other.showStrip(0x000080, 777);
    StandInHost standIn;
    standIn.showStrip(0xDCDCDC);
    standIn.own();
    ASSERT_TRUE(spin([&] { return changes > 0; }, 3000)) << "the host's announcement did not arrive";
    auto early = host->look();
    ASSERT_TRUE(early);
    EXPECT_TRUE(early->settling);
    ASSERT_TRUE(spin([&] { return changes > 1; },
                     XEmbedTrayHost::settleCheckMs * (XEmbedTrayHost::maxSettleChecks + 5)));
    auto settled = host->look();
    ASSERT_TRUE(settled);
    EXPECT_FALSE(settled->settling);
    EXPECT_EQ(settled->strip, QColor(0xDC, 0xDC, 0xDC));
    EXPECT_FALSE(settled->foreground);
}

} // namespace
} // namespace framewell
