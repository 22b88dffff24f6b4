// A real X client for the desktop tests and the benchmark: maps top-level windows that describe themselves
// the way applications do (_NET_WM_PID, WM_CLASS, WM_CLIENT_MACHINE, a window type, taskbar hints,
// WM_PROTOCOLS), prints "ready" once the server has them, and exits 0 when asked to close a window with
// WM_DELETE_WINDOW.
//
//   framewell_test_window [--class C] [--instance I] [--type normal|dialog|utility|none] [--skip-taskbar]
//       [--transient] [--no-delete] [--ignore-delete] [--pid N] [--machine HOST] [--windows N]
//       [--override-redirect]
//
// --pid 0 leaves _NET_WM_PID out; --ignore-delete takes WM_DELETE_WINDOW but answers "refused" and stays.
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The defaults describe an ordinary window that can be closed. The machine name has no default
// here because parse() fills it from the host before it reads the arguments.
struct Options {
    std::string className = "FramewellTest";
    std::string instance = "framewell-test";
    std::string type = "normal";
    bool skipTaskbar = false;
    bool transient = false;
    bool takesDelete = true;
    bool ignoresDelete = false;
    bool overrideRedirect = false;
    long pid = static_cast<long>(::getpid());
    std::string machine;
    int windows = 1;
};

Options parse(int argc, char** argv) {
    Options o;
    // Zero-filled, and one byte is kept back in the call below, so a host name that gets cut short
    // still ends in a terminator.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    o.machine = host;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument by moving the loop's own index, so a value is not read
        // again as an option: with "--class Foo" at 1 and 2, the loop goes on at 3.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--class") {
            o.className = next();
        } else if (a == "--instance") {
            o.instance = next();
        } else if (a == "--type") {
            o.type = next();
        } else if (a == "--skip-taskbar") {
            o.skipTaskbar = true;
        } else if (a == "--transient") {
            o.transient = true;
        } else if (a == "--no-delete") {
            o.takesDelete = false;
        } else if (a == "--ignore-delete") {
            o.ignoresDelete = true;
        } else if (a == "--override-redirect") {
            o.overrideRedirect = true;
        } else if (a == "--pid") {
            // Text that is not a number becomes 0, which leaves the property out just as an
            // explicit 0 does.
            o.pid = std::atol(next().c_str());
        } else if (a == "--machine") {
            o.machine = next();
        } else if (a == "--windows") {
            o.windows = std::atoi(next().c_str());
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            std::exit(2);
        }
    }
    return o;
}

// With format 32 Xlib reads an array of C longs, even where a long has 64 bits. Atom is an
// unsigned long, so the vector's storage can be passed as it is.
void setAtoms(Display* d, Window w, const char* property, const std::vector<Atom>& values) {
    XChangeProperty(d, w, XInternAtom(d, property, False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

Window makeWindow(Display* d, const Options& o) {
    XSetWindowAttributes attributes{};
    // Takes effect only because CWOverrideRedirect is in the mask below; when set, a window
    // manager leaves the window alone.
    attributes.override_redirect = o.overrideRedirect;
    attributes.background_pixel = BlackPixel(d, DefaultScreen(d));
    Window w = XCreateWindow(d, DefaultRootWindow(d), 10, 10, 160, 90, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    // Xlib's struct wants non-const strings, but XSetClassHint only reads them, so casting the
    // const away changes nothing.
    XClassHint hint{const_cast<char*>(o.instance.c_str()), const_cast<char*>(o.className.c_str())};
    XSetClassHint(d, w, &hint);
    XStoreName(d, w, o.className.c_str());
    if (!o.machine.empty()) {
        XChangeProperty(d, w, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(o.machine.c_str()),
                        static_cast<int>(o.machine.size()));
    }
    if (o.pid != 0) {
        // The pid is held as a long because format 32 makes Xlib read one long from this address;
        // an int would be too short on 64-bit systems.
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&o.pid), 1);
    }
    if (o.type != "none") {
        // The type is upper-cased onto the prefix, so "dialog" gives _NET_WM_WINDOW_TYPE_DIALOG.
        // It is not checked against a list: another word simply becomes an atom of that name.
        std::string name = "_NET_WM_WINDOW_TYPE_";
        for (char c : o.type) {
            name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
        setAtoms(d, w, "_NET_WM_WINDOW_TYPE", {XInternAtom(d, name.c_str(), False)});
    }
    if (o.skipTaskbar) {
        setAtoms(d, w, "_NET_WM_STATE", {XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False)});
    }
    if (o.transient) {
        XSetTransientForHint(d, w, DefaultRootWindow(d));
    }
    if (o.takesDelete) {
        Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(d, w, &deleteWindow, 1);
    }
    // Close requests do not depend on this mask, since a client message sent without an event mask
    // goes to the window's creator. Mapping comes last so that a window manager finds the
    // properties in place when it first looks at the window.
    XSelectInput(d, w, StructureNotifyMask);
    XMapWindow(d, w);
    return w;
}

} // namespace

int main(int argc, char** argv) {
    // Never outlive the test that started us.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    Options o = parse(argc, argv);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "cannot open display\n");
        return 3;
    }
    for (int i = 0; i < o.windows; ++i) {
        makeWindow(d, o);
    }
    // Waits until the server has handled the requests above, so another client can find the
    // windows once "ready" is printed. It does not wait for a window manager to take them over.
    XSync(d, False);
    std::printf("ready\n");
    // Output to a pipe is buffered in blocks, so without the flush a parent waiting for this line
    // would not get it.
    std::fflush(stdout);
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    for (;;) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == ClientMessage && event.xclient.message_type == protocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
            if (o.ignoresDelete) {
                std::printf("refused\n");
                std::fflush(stdout);
                continue;
            }
            // Closing the connection destroys the client's windows together: with --windows 3, one
            // accepted close request ends all three.
            XCloseDisplay(d);
            return 0;
        }
    }
}
