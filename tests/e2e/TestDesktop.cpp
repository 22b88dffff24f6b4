/*
 * Runs a virtual X desktop for tests and looks at it from outside, as another program would.
 * startServer() must succeed first: it sets the display name given to the programs and opens the
 * one Xlib connection that the queries share. A tray and a window manager are optional after that,
 * and each start waits for a sign that the program has taken up its role. Windows may vanish
 * between two requests, so lookups answer with an empty value, 0, -1 or false when nothing is
 * found.
 */
#include "TestDesktop.h"

#include "tests/desktop/DiesWithTest.h"
#include "tests/desktop/XServer.h"

#include <cstdio>
#include <filesystem>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace framewell::testing {

namespace {

// Null until startServer() installs the handler below, which passes on to this one the errors it
// does not ignore.
XErrorHandler defaultHandler = nullptr;

// The tests read properties of other programs' windows, which may close between the client list and the
// read: Xlib's default handler would end the test process on that BadWindow. Such a read finds nothing;
// every other error still goes to the default handler.
int ignoreVanishedWindows(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        return 0;
    }
    return defaultHandler ? defaultHandler(display, error) : 0;
}

// One of the desktop's own programs, whose messages are no part of a test.
std::unique_ptr<ChildProcess> startQuietly(const std::vector<std::string>& argv,
                                           std::vector<std::string> environment = {}) {
    // The first word is the program and the rest are its arguments, so argv must not be empty.
    return ChildProcess::start(argv.front(), {argv.begin() + 1, argv.end()},
                               diesWithTest({.environment = std::move(environment), .errors = "/dev/null"}));
}

} // namespace

TestDesktop::~TestDesktop() {
    // The connection closes before the server stops, because Xlib by default ends the whole
    // process when it finds its server gone. The tray and the window manager, clients of the same
    // server, stop next.
    if (display_) {
        XCloseDisplay(display_);
    }
    tray_.reset();
    windowManager_.reset();
    server_.reset();
}

bool TestDesktop::startServer(std::string& why, const std::string& size) {
    // The server picks a free display number itself: tests that run side by side never share one.
    server_ = XServer::startXvfb(why, size, {"-br"});
    if (!server_) {
        why = "Xvfb cannot be started (is the xvfb package installed?): " + why;
        return false;
    }
    name_ = server_->display();
    // A server just started may not accept connections yet: 100 tries, 50 ms apart, give it about
    // five seconds.
    for (int i = 0; i < 100; ++i) {
        if ((display_ = XOpenDisplay(name_.c_str()))) {
            // The handler is process-wide, so a second desktop in the same process gets our own
            // back as the previous one. Storing that would make it call itself without end.
            if (XErrorHandler previous = XSetErrorHandler(&ignoreVanishedWindows);
                previous != &ignoreVanishedWindows) {
                defaultHandler = previous;
            }
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    server_.reset();
    why = "Xvfb on " + name_ + " takes no connection";
    return false;
}

bool TestDesktop::startTray(std::string& why, std::optional<unsigned> tint, const std::string& edge) {
    std::vector<std::string> argv = {"trayer",      "--edge",  edge,       "--align", "right",
                                     "--widthtype", "request", "--height", "32"};
    if (tint) {
        // trayer tints only a "transparent" strip; alpha 0 makes the tint opaque.
        char colour[16];
        // The mask drops the alpha byte and keeps the colour: 0xFF202020 becomes "0x202020".
        std::snprintf(colour, sizeof colour, "0x%06x", *tint & 0xFFFFFFu);
        argv.insert(argv.end(), {"--transparent", "true", "--alpha", "0", "--tint", colour});
    } else {
        argv.insert(argv.end(), {"--transparent", "false"});
    }
    tray_ = startQuietly(argv, {displayEnv()});
    if (!tray_) {
        why = "trayer cannot be started (is the trayer package installed?)";
        return false;
    }
    // The process runs before it is a tray: it counts as up once the tray selection has an owner.
    // After a timeout it is left running until the destructor or another start.
    bool up = waitFor([&] { return trayHostPresent(); }, std::chrono::seconds(5));
    if (!up) {
        why = "trayer did not take the tray selection";
    }
    return up;
}

bool TestDesktop::startWindowManager(std::string& why) {
    // HOME and the config folder point into this scratch folder, so the user's own openbox
    // settings are not picked up. The member keeps the folder in place while openbox runs.
    const std::string scratch = scratch_.emplace("openbox").path().string();
    // Openbox publishes its hints before it manages windows; its startup command runs once it does.
    const std::string ready = scratch + "/ready";
    windowManager_ = startQuietly({"openbox", "--sm-disable", "--startup", "/usr/bin/touch " + ready},
                                  {displayEnv(), "HOME=" + scratch, "XDG_CONFIG_HOME=" + scratch});
    if (!windowManager_) {
        why = "openbox cannot be started (is the openbox package installed?)";
        return false;
    }
    if (!waitFor([&] { return std::filesystem::exists(ready); }, std::chrono::seconds(10))) {
        why = "openbox did not take over the screen";
        return false;
    }
    return true;
}

namespace {

std::vector<long> cardinals(Display* d, Window w, const char* property) {
    std::vector<long> values;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Any property type is accepted, so this serves window lists and states as well as plain
    // numbers. At most 1024 values are read; a missing property, another format or a vanished
    // window gives an empty list.
    if (XGetWindowProperty(d, w, XInternAtom(d, property, False), 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands 32-bit items over as longs.
        auto* items = reinterpret_cast<long*>(data);
        values.assign(items, items + count);
    }
    // Data can be set even when the format did not match, so it is freed apart from the copying.
    if (data) {
        XFree(data);
    }
    return values;
}

} // namespace

std::optional<TestDesktop::ManagedWindow> TestDesktop::managedWindow(const std::string& title,
                                                                     int pid) const {
    for (long id : cardinals(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST")) {
        Window w = static_cast<Window>(id);
        auto pids = cardinals(display_, w, "_NET_WM_PID");
        char* name = nullptr;
        bool titled = XFetchName(display_, w, &name) && name && title == name;
        if (name) {
            XFree(name);
        }
        // Titles need not be unique, so the process id must match as well; a window that publishes
        // none is passed over.
        if (!titled || pids.empty() || pids.front() != pid) {
            continue;
        }
        auto desktop = cardinals(display_, w, "_NET_WM_DESKTOP");
        auto state = cardinals(display_, w, "WM_STATE");
        XWindowAttributes attributes;
        // Viewable is stricter than mapped: a mapped window inside an unmapped frame does not
        // count.
        bool viewable = XGetWindowAttributes(display_, w, &attributes) && attributes.map_state == IsViewable;
        return ManagedWindow{static_cast<unsigned long>(w), desktop.empty() ? -1 : desktop.front(),
                             state.empty() ? 0 : state.front(), viewable};
    }
    return std::nullopt;
}

std::string TestDesktop::textProperty(unsigned long window, const std::string& name) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    // The length is given in 32-bit units, so up to 4096 bytes are read, while count is in bytes
    // for format 8.
    if (XGetWindowProperty(display_, static_cast<Window>(window), XInternAtom(display_, name.c_str(), False),
                           0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 8) {
        text.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data) {
        XFree(data);
    }
    return text;
}

long TestDesktop::currentDesktop() const {
    auto values = cardinals(display_, DefaultRootWindow(display_), "_NET_CURRENT_DESKTOP");
    // -1 when no window manager has published the property; desktops count from 0.
    return values.empty() ? -1 : values.front();
}

bool TestDesktop::hasInputFocus(unsigned long window) const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    const Window root = DefaultRootWindow(display_);
    // The focus may sit on a child of the window asked about, so this climbs from the focused
    // window towards the root and accepts a match on the way. 0 and PointerRoot are special
    // values, not windows, and cannot be queried.
    while (focus != 0 && focus != PointerRoot && focus != root) {
        if (focus == window) {
            return true;
        }
        Window top = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, focus, &top, &parent, &children, &count)) {
            return false;
        }
        // Only the parent is wanted, but Xlib allocates the list of children at each step.
        if (children) {
            XFree(children);
        }
        focus = parent;
    }
    return false;
}

unsigned long TestDesktop::activeWindow() const {
    auto values = cardinals(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW");
    return values.empty() ? 0 : static_cast<unsigned long>(values.front());
}

bool TestDesktop::trayHostPresent() const {
    // A system tray for screen 0 announces itself by owning this selection, so an owner means that
    // a tray is there.
    Atom selection = XInternAtom(display_, "_NET_SYSTEM_TRAY_S0", False);
    return XGetSelectionOwner(display_, selection) != None;
}

QImage TestDesktop::screenshot() const {
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, DefaultRootWindow(display_), &attributes);
    return screenshot(QRect(0, 0, attributes.width, attributes.height));
}

bool TestDesktop::selectionOwned(const std::string& name) const {
    const Atom selection = XInternAtom(display_, name.c_str(), False);
    return XGetSelectionOwner(display_, selection) != None;
}

QImage TestDesktop::settledScreenshot(std::chrono::milliseconds timeout) const {
    QImage last = screenshot();
    // Each round compares a new shot with the one before, at least 50 ms older, and two equal ones
    // end the wait. If the screen keeps changing, the latest shot is returned after the timeout.
    waitFor(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            QImage next = screenshot();
            const bool same = next == last;
            last = std::move(next);
            return same;
        },
        timeout);
    return last;
}

QImage TestDesktop::screenshot(const QRect& area) const {
    // Reading from the root window includes the windows shown on it. The area must lie within the
    // screen: the BadMatch for one outside goes to the default handler, which normally ends the
    // process.
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x(), area.y(),
                              static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()),
                              AllPlanes, ZPixmap);
    QImage out(area.size(), QImage::Format_RGB32);
    if (!image) {
        out.fill(Qt::black);
        return out;
    }
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            // Setting the top byte makes the pixel an opaque QRgb: 0x202020 becomes 0xFF202020.
            out.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000u);
        }
    }
    XDestroyImage(image);
    return out;
}

std::vector<TestDesktop::TopWindow> TestDesktop::windowsTitled(const std::string& title) const {
    std::vector<TopWindow> found;
    Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
    unsigned count = 0;
    // Only direct children of the root are looked at. A window manager commonly puts a normal
    // window inside a frame, so this suits windows it leaves alone, such as override-redirect
    // ones; managedWindow() goes by the manager's own list.
    if (!XQueryTree(display_, root, &root, &parent, &children, &count)) {
        return found;
    }
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable) {
            continue;
        }
        char* name = nullptr;
        if (XFetchName(display_, children[i], &name) && name) {
            if (title == name) {
                // The window's parent is the root, so its position is already in screen
                // coordinates.
                found.push_back({children[i], QRect(a.x, a.y, a.width, a.height), a.override_redirect != 0});
            }
            XFree(name);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

std::string TestDesktop::run(std::vector<std::string> argv) const {
    auto child = ChildProcess::start(argv.front(), {argv.begin() + 1, argv.end()},
                                     diesWithTest({.environment = {displayEnv()}, .captureOutput = true}));
    if (!child) {
        return {};
    }
    // Output is read before the exit is awaited, since a child blocked on a full pipe would not
    // end. An empty result can mean no output or no start, and the exit status is not reported.
    std::string output = child->readAll(std::chrono::seconds(5));
    child->waitForExit(std::chrono::seconds(1));
    return output;
}

} // namespace framewell::testing
