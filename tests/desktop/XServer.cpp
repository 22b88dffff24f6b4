/*
 * Runs an X server as a child process for a test and, if asked, openbox and short-lived programs
 * on its display. Both factories build their argument list and hand it to start(), which lets the
 * server choose a free display number and reads it back through a pipe. The display string made
 * from that number is what later clients get in their environment, so nothing else works before
 * start() has succeeded. Error output goes to files in the object's scratch folder, from which a
 * failure message quotes the last line.
 */
#include "XServer.h"

#include "DiesWithTest.h"
#include "services/linux/x11/XcbConnection.h"
#include "tests/support/WaitUntil.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace framewell::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Gives the last line that is not blank at the end: "a\nb\n\n" yields "b". A file that cannot be
// opened, or holds only newlines, yields an empty string.
std::string tail(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
            text.append(chunk, got);
        }
        std::fclose(f);
    }
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    std::size_t cut = text.rfind('\n');
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

} // namespace

// Sets server_ and display_ only on success; on failure the local child goes out of scope, whyNot
// holds the reason and the factories drop the object.
bool XServer::start(const std::string& program, std::vector<std::string> arguments, std::string& whyNot) {
    const std::string scratch = scratch_.path().string();
    int displayPipe[2];
    if (::pipe2(displayPipe, O_CLOEXEC) != 0) {
        whyNot = "pipe failed";
        return false;
    }
    arguments.insert(arguments.begin(), {"-displayfd", "3"});
    const auto options = diesWithTest({.errors = scratch + "/server.err", .passAsFd3 = displayPipe[1]});
    auto server = ChildProcess::start(program, arguments, options, whyNot);
    ::close(displayPipe[1]);
    if (!server) {
        ::close(displayPipe[0]);
        return false;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + 15s;
    ::fcntl(displayPipe[0], F_SETFL, O_NONBLOCK);
    // Ends at the newline, the deadline or the server's exit. The newline matters because a read
    // may return part of the number: "1" could be the start of "12\n".
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline &&
           server->running()) {
        char chunk[16];
        ssize_t got = ::read(displayPipe[0], chunk, sizeof chunk);
        if (got > 0) {
            number.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0) {
            // End of file: no writing end is open any more, so no number can follow.
            break;
        } else {
            // Nothing to read yet on the non-blocking pipe; wait 20 ms rather than spin.
            struct timespec pause {
                0, 20'000'000
            };
            nanosleep(&pause, nullptr);
        }
    }
    ::close(displayPipe[0]);
    if (number.find('\n') == std::string::npos) {
        whyNot = program + " did not start: " + tail(scratch + "/server.err");
        return false;
    }
    server_ = std::move(server);
    // "12\n" becomes ":12".
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
}

std::unique_ptr<XServer> XServer::startXvfb(std::string& whyNot, const std::string& size,
                                            std::vector<std::string> extra) {
    auto server = std::unique_ptr<XServer>(new XServer());
    // The default size becomes "1280x1024x24", the last part being the colour depth. With -noreset
    // the server keeps its state when its last client disconnects, as the short connection in
    // hasWindowManager() may be.
    std::vector<std::string> arguments = {"-screen", "0", size + "x24", "-nolisten", "tcp", "-noreset"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    if (!server->start("Xvfb", std::move(arguments), whyNot)) {
        return nullptr;
    }
    return server;
}

std::unique_ptr<XServer> XServer::startXorgDummy(std::string& whyNot) {
    if (::geteuid() != 0) {
        whyNot = "Xorg with the dummy driver needs root";
        return nullptr;
    }
    if (!fs::exists("/usr/lib/xorg/modules/drivers/dummy_drv.so")) {
        whyNot = "xserver-xorg-video-dummy is not installed";
        return nullptr;
    }
    // Created before the arguments, since the config directory and the log file lie in its own
    // scratch folder.
    auto server = std::unique_ptr<XServer>(new XServer());
    const std::string scratch = server->scratch_.path().string();
    const std::string config = std::string(FRAMEWELL_SOURCE_DIR) + "/tests/data/desktop/dummy-xorg.conf";
    if (!server->start("Xorg",
                       {"-noreset", "-nolisten", "tcp", "-config", config, "-configdir", scratch, "-logfile",
                        scratch + "/xorg.log", "-novtswitch", "-sharevts"},
                       whyNot)) {
        return nullptr;
    }
    return server;
}

int XServer::pid() const {
    // Needs a started server, which both factories guarantee for the objects they return.
    return server_->pid();
}

XServer::~XServer() {
    // The window manager is a client of the server, so it goes first.
    stopWindowManager();
    server_.reset();
}

bool XServer::hasWindowManager() const {
    auto connection = XcbConnection::open(display_);
    if (!connection) {
        return false;
    }
    xcb_connection_t* c = connection->get();
    XcbReply<xcb_get_property_reply_t> check(xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, connection->root(), connection->atoms().netSupportingWmCheck, XCB_ATOM_WINDOW,
                         0, 1),
        nullptr));
    XcbReply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, connection->root(), connection->atoms().netClientList, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    // A missing property comes back with type None, so the type alone tells whether it is set. No
    // content is requested, and an empty client list therefore counts too.
    return check && check->type == XCB_ATOM_WINDOW && list && list->type == XCB_ATOM_WINDOW;
}

bool XServer::startWindowManager(std::string& whyNot) {
    const auto options =
        diesWithTest({.environment = {environmentEntry(), "HOME=" + scratch_.path().string()},
                      .errors = (scratch_ / "openbox.err").string()});
    // Openbox publishes its hints before it manages windows; the startup command runs once it does, and
    // until then a window mapped meanwhile may be left unmanaged.
    const std::string ready = (scratch_ / "openbox.ready").string();
    windowManager_ = ChildProcess::start("openbox", {"--sm-disable", "--startup", "/usr/bin/touch " + ready},
                                         options, whyNot);
    if (!windowManager_) {
        return false;
    }
    // The wait also ends when openbox exits, which spares a failed start the full 10 s; the
    // property check then has to confirm the takeover.
    if (!waitUntil([&] { return fs::exists(ready) || !windowManager_->running(); }, 10s) ||
        !hasWindowManager()) {
        whyNot = "openbox did not take over the screen: " + tail((scratch_ / "openbox.err").string());
        windowManager_.reset();
        return false;
    }
    return true;
}

void XServer::stopWindowManager() {
    windowManager_.reset();
}

bool XServer::run(const std::string& program, const std::vector<std::string>& arguments) {
    std::string whyNot;
    const auto options = diesWithTest(
        {.environment = {environmentEntry()}, .errors = (scratch_ / (program + ".err")).string()});
    auto child = ChildProcess::start(program, arguments, options, whyNot);
    // A program that cannot be started, or has not exited with 0 within 20 s, gives false; the
    // reason in whyNot is not passed on.
    return child && child->waitForExit(20s) == 0;
}

} // namespace framewell::testing
