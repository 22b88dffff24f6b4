#include "services/linux/x11/X11DesktopActivation.h"

#include "services/linux/x11/XcbConnection.h"
#include "tests/desktop/TestWindowProcess.h"
#include "tests/desktop/XServer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::ScopedEnvironment;
using testing::TestWindowProcess;
using testing::waitUntil;
using testing::XServer;

// What the window manager says about windows, read on a connection of the test's own.
class WmView {
public:
    // A failed connection leaves the pointer null. The other methods use it unchecked, so ok() has
    // to be asked first, as SetUp does.
    explicit WmView(const std::string& display) : connection_(XcbConnection::open(display)) {}
    bool ok() const { return connection_ != nullptr; }

    // The second argument of the request is zero, so a name the server does not know yet is
    // created. XCB_ATOM_NONE therefore means that the request itself failed.
    xcb_atom_t atom(const char* name) {
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            c(), xcb_intern_atom(c(), 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    // Reads a property of 32-bit values, at most 64 of them. The reply's length is in bytes, hence
    // the division: three window ids are 12 bytes and give 3 values. A missing property has format
    // 0 and gives an empty list, as does a failed request.
    std::vector<std::uint32_t> words(xcb_window_t window, const char* property) {
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c(), xcb_get_property(c(), 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr));
        std::vector<std::uint32_t> values;
        if (reply && reply->format == 32) {
            auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
            values.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
        }
        return values;
    }
    // A missing property is nullopt, which equals no number, so a wait that compares the result
    // simply goes on.
    std::optional<std::uint32_t> word(xcb_window_t window, const char* property) {
        auto values = words(window, property);
        return values.empty() ? std::nullopt : std::optional(values.front());
    }
    xcb_window_t root() const { return connection_->root(); }

    // The managed window of class `className`.
    xcb_window_t client(const std::string& className) {
        // The window manager writes this list, so a new window is found only after it has been
        // taken over.
        for (std::uint32_t window : words(root(), "_NET_CLIENT_LIST")) {
            XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
                c(), xcb_get_property(c(), 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr));
            if (reply) {
                std::string text(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
                // WM_CLASS holds the instance and the class, each ended by a NUL. The search runs
                // over both and accepts part of a name, so the tests use class names that do not
                // contain one another. The first match is returned.
                if (text.find(className) != std::string::npos) {
                    return window;
                }
            }
        }
        return XCB_WINDOW_NONE;
    }

    // What a pager or a user does: a client message to the root, as EWMH and ICCCM describe.
    void ask(xcb_window_t window, const char* type, std::array<std::uint32_t, 5> data) {
        xcb_client_message_event_t event;
        // Clears the fields not set below, so no leftover stack bytes are sent to the server.
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(type);
        std::memcpy(event.data.data32, data.data(), sizeof event.data.data32);
        // The substructure masks on the root are what a window manager listens with; with another
        // mask the message might not reach it.
        xcb_send_event(c(), 0, root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        // Requests are buffered on the client side; without the flush the message could stay here
        // while the caller waits for its effect.
        xcb_flush(c());
    }

    // Listens for startup-notification messages the way a launcher does: client messages on the root.
    void listenForStartupMessages() {
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c(), root(), XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c());
    }
    // The first whole startup-notification message that arrives, or what came of it in 5 s.
    std::string startupMessage() {
        const xcb_atom_t begin = atom("_NET_STARTUP_INFO_BEGIN"), more = atom("_NET_STARTUP_INFO");
        std::string message;
        waitUntil(
            [&] {
                while (xcb_generic_event_t* event = xcb_poll_for_event(c())) {
                    auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
                    if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE && m->format == 8 &&
                        (m->type == begin || m->type == more)) {
                        message.append(reinterpret_cast<const char*>(m->data.data8), 20);
                    }
                    std::free(event);
                }
                return message.find('\0') != std::string::npos;
            },
            5s);
        return message.substr(0, message.find('\0'));
    }

    xcb_connection_t* c() const { return connection_->get(); }

private:
    std::unique_ptr<XcbConnection> connection_;
};

// The same numbers serve in the WM_CHANGE_STATE request and in the WM_STATE property that is read
// back.
constexpr std::uint32_t normalState = 1, iconicState = 3;

class X11Activation : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        server_ = XServer::startXvfb(whyNot);
        if (!server_ || !server_->startWindowManager(whyNot)) {
            GTEST_SKIP() << "no X server with a window manager: " << whyNot;
        }
        view_ = std::make_unique<WmView>(server_->display());
        ASSERT_TRUE(view_->ok());
    }

    // A window of class `className` that says it belongs to process `pid`.
    xcb_window_t window(const std::string& className, pid_t pid) {
        std::string whyNot;
        // Kept in the fixture so that the process object outlives this call; the window lasts no
        // longer than its process.
        windows_.push_back(
            TestWindowProcess::start(*server_, {"--class", className, "--pid", std::to_string(pid)}, whyNot));
        EXPECT_TRUE(windows_.back()) << whyNot;
        xcb_window_t found = XCB_WINDOW_NONE;
        // The result of the wait is not needed: after a timeout, found is still XCB_WINDOW_NONE,
        // and the tests assert against that value.
        waitUntil([&] { return (found = view_->client(className)) != XCB_WINDOW_NONE; }, 5s);
        return found;
    }
    // Returns once the window manager has announced the new desktop, so a test does not act while
    // the switch is still under way.
    void switchToDesktop(std::uint32_t desktop) {
        view_->ask(view_->root(), "_NET_CURRENT_DESKTOP", {desktop, XCB_CURRENT_TIME, 0, 0, 0});
        ASSERT_TRUE(
            waitUntil([&] { return view_->word(view_->root(), "_NET_CURRENT_DESKTOP") == desktop; }, 5s));
    }
    bool isActive(xcb_window_t window) { return view_->word(view_->root(), "_NET_ACTIVE_WINDOW") == window; }

    // Members are destroyed in reverse order: the window processes first, then the viewing
    // connection, and the server they depend on last.
    std::unique_ptr<XServer> server_;
    std::unique_ptr<WmView> view_;
    std::vector<std::unique_ptr<ChildProcess>> windows_;
};

TEST_F(X11Activation, AWindowOnAnotherDesktopComesToTheCurrentOneAndIsActivated) {
    xcb_window_t ours = window("ActivationOurs", ::getpid());
    xcb_window_t theirs = window("ActivationTheirs", 1);
    ASSERT_NE(ours, XCB_WINDOW_NONE);
    ASSERT_NE(theirs, XCB_WINDOW_NONE);
    switchToDesktop(2); // the user went elsewhere; both windows stay on the first desktop
    ASSERT_EQ(view_->word(ours, "_NET_WM_DESKTOP"), 0u);

    X11DesktopActivation activation(server_->display());
    LaunchContext launch = activation.launchContext();
    EXPECT_NE(launch.timestamp, 0u);
    // Asked before ours, so the wait for ours also gives a wrong move of this window time to show
    // in the last check.
    activation.bringForward(theirs, launch); // not this process's: left alone
    activation.bringForward(ours, launch);
    EXPECT_TRUE(waitUntil([&] { return view_->word(ours, "_NET_WM_DESKTOP") == 2u && isActive(ours); }, 5s))
        << "desktop " << view_->word(ours, "_NET_WM_DESKTOP").value_or(99);
    EXPECT_EQ(view_->word(view_->root(), "_NET_CURRENT_DESKTOP"), 2u); // the user stays where they are
    EXPECT_EQ(view_->word(theirs, "_NET_WM_DESKTOP"), 0u);
}

TEST_F(X11Activation, AMinimisedWindowIsRestoredAndTheLaunchFeedbackEnded) {
    xcb_window_t ours = window("ActivationMinimised", ::getpid());
    ASSERT_NE(ours, XCB_WINDOW_NONE);
    view_->ask(ours, "WM_CHANGE_STATE", {iconicState, 0, 0, 0, 0});
    ASSERT_TRUE(waitUntil([&] { return view_->word(ours, "WM_STATE") == iconicState; }, 5s));

    view_->listenForStartupMessages();
    const std::string id = "launcher-42 \"odd\"_TIME1234";
    ScopedEnvironment startup("DESKTOP_STARTUP_ID", id);
    X11DesktopActivation activation(server_->display());
    LaunchContext launch = activation.launchContext();
    EXPECT_EQ(launch, (LaunchContext{.startupId = id, .timestamp = 1234, .activationToken = {}}));
    // The time in the id is older than anything the server saw: the window manager still lets it in, as
    // no one has typed since.
    activation.bringForward(ours, launch);
    EXPECT_TRUE(
        waitUntil([&] { return view_->word(ours, "WM_STATE") == normalState && isActive(ours); }, 5s));

    EXPECT_EQ(view_->startupMessage(), R"(remove: ID="launcher-42 \"odd\"_TIME1234")");
}

// A tray app shows no window at start, and the toolkit ends a launch's notification only with one: the
// first instance ends its own, or the launcher's busy pointer would spin until the desktop gives up.
TEST_F(X11Activation, TheFirstInstanceEndsItsOwnLaunchFeedback) {
    view_->listenForStartupMessages();
    ScopedEnvironment startup("DESKTOP_STARTUP_ID", "menu-7_TIME55");
    X11DesktopActivation activation(server_->display());
    activation.endOwnLaunch();
    EXPECT_EQ(view_->startupMessage(), R"(remove: ID="menu-7_TIME55")");
}

// The digits after the last _TIME count, so _TIME5_TIME6 gives 6. They must run to the end of the
// id and fit 32 bits: 4294967295 is accepted, while 4294967296 and 12x give 0, the same as an id
// without a time.
TEST(X11DesktopActivationContext, TheTimeInAStartupIdAndNoContextWithoutADisplay) {
    struct Case {
        const char* id;
        std::uint32_t time;
    };
    for (const Case& c :
         {Case{"a_TIME1", 1}, Case{"kde-1-host_TIME4294967295", 4294967295u}, Case{"a_TIME", 0},
          Case{"a_TIME12x", 0}, Case{"a_TIME4294967296", 0}, Case{"plain", 0}, Case{"_TIME5_TIME6", 6}}) {
        EXPECT_EQ(X11DesktopActivation::timestampOf(c.id), c.time) << c.id;
    }
    // Removes an id inherited from the session running the tests, which would otherwise fill the
    // context that is expected to be empty.
    ScopedEnvironment startup("DESKTOP_STARTUP_ID", std::nullopt);
    X11DesktopActivation nowhere(":9731");
    EXPECT_EQ(nowhere.launchContext(), LaunchContext{});
    nowhere.bringForward(0x1234, {}); // no display: nothing to do, and no crash
}

} // namespace
} // namespace framewell
