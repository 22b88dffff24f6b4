/*
 * Settles which Qt platform can open a display and records it in the environment for Qt to read.
 * prepare() takes a snapshot of the variables and hands it with the probes to choose(), which
 * walks the candidates in order and stops at the first that answers. Failures met on the way are
 * collected and become a one-line problem only when no candidate answers.
 */
#include "GraphicalSession.h"

#include "x11/X11Socket.h"
#include "x11/XcbConnection.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace framewell {

namespace {

constexpr std::string_view advice =
    "run it inside a desktop session, or use --report for the plain-text report";

// Unset and empty variables both come back as an empty string, so the code below treats them
// alike.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// "wayland-egl:option=1" names the platform "wayland-egl".
std::string_view platformName(std::string_view spec) {
    // Without a colon, find() gives npos and substr() keeps the whole spec.
    return spec.substr(0, spec.find(':'));
}

std::vector<std::string> candidates(const GraphicalSession::Environment& environment) {
    std::vector<std::string> list;
    if (environment.qtPlatform.empty()) {
        if (!environment.waylandDisplay.empty() || environment.waylandSocketGiven) {
            list.emplace_back("wayland");
        }
        // Added even when $DISPLAY is empty, so that choose() can name the unset variable in its
        // message.
        list.emplace_back("xcb");
        return list;
    }
    std::string_view rest = environment.qtPlatform;
    while (!rest.empty()) {
        std::string_view spec = rest.substr(0, rest.find(';'));
        // Drops the spec and its semicolon: "wayland;xcb" loses 8 characters and leaves "xcb". The
        // last spec has no semicolon after it, and min() keeps the count within the string, which
        // remove_prefix() requires.
        rest.remove_prefix(std::min(rest.size(), spec.size() + 1));
        if (!spec.empty()) {
            list.emplace_back(spec);
        }
    }
    return list;
}

} // namespace

GraphicalSession::Environment GraphicalSession::Environment::current() {
    return Environment{
        .qtPlatform = variable("QT_QPA_PLATFORM"),
        .waylandDisplay = variable("WAYLAND_DISPLAY"),
        .waylandSocketGiven = !variable("WAYLAND_SOCKET").empty(),
        .display = variable("DISPLAY"),
        .runtimeDir = variable("XDG_RUNTIME_DIR"),
    };
}

GraphicalSession::Choice GraphicalSession::choose(const Environment& environment, const Probes& probes) {
    const std::vector<std::string> list = candidates(environment);
    const bool chosenByUser = !environment.qtPlatform.empty();
    std::vector<std::string> failures;
    bool waylandTried = false;
    bool displayUnset = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string_view name = platformName(list[i]);
        // Stays true for a platform that is neither Wayland nor xcb, such as "offscreen", which is
        // therefore accepted without a probe.
        bool answers = true;
        if (name.starts_with("wayland")) {
            waylandTried = true;
            // A connection handed over in $WAYLAND_SOCKET counts as answering, and no failure can
            // be recorded for it.
            if (!environment.waylandSocketGiven) {
                const std::string shown =
                    environment.waylandDisplay.empty() ? "wayland-0" : environment.waylandDisplay;
                auto path = WaylandSocket::path(environment.waylandDisplay, environment.runtimeDir);
                // Without a path there is nothing to probe, and the message then gives the missing
                // runtime folder as the reason.
                auto state = path ? probes.wayland(*path) : WaylandSocket::State::unusable;
                answers = state == WaylandSocket::State::answers;
                if (!answers) {
                    failures.push_back("the Wayland display " + shown + " (" +
                                       (path ? WaylandSocket::describe(state, *path)
                                             : std::string("$XDG_RUNTIME_DIR is unset")) +
                                       ")");
                }
            }
        } else if (name == "xcb") {
            if (environment.display.empty()) {
                answers = false;
                // An empty x11 probe counts as no answer; calling an empty std::function would
                // throw.
                displayUnset = true;
            } else if (!(answers = probes.x11 && probes.x11(environment.display))) {
                failures.push_back(std::string(waylandTried ? "the X display " : "the display ") +
                                   environment.display + " (no X server answers there)");
            }
        }
        if (answers) {
            Choice choice;
            // When the user's first entry answers, the platform stays empty, since Qt starts with
            // that one anyway. With "wayland;xcb" and a silent compositor, i is 1 and the choice
            // is "xcb". The full spec is passed on, so options after a colon are kept.
            if (!chosenByUser || i > 0) {
                choice.platform = list[i];
            }
            return choice;
        }
    }

    std::string problem;
    // An unset $DISPLAY gets a message of its own only when nothing else failed. After a failed
    // Wayland probe it is appended instead: "cannot open the Wayland display wayland-0 (...), and
    // $DISPLAY is unset".
    if (failures.empty() && displayUnset) {
        problem = chosenByUser ? "QT_QPA_PLATFORM=" + environment.qtPlatform +
                                     " asks for an X server, but $DISPLAY is unset"
                               : "no desktop session to show the tray icon in ($DISPLAY and $WAYLAND_DISPLAY "
                                 "are unset)";
    } else {
        problem = "cannot open ";
        for (std::size_t i = 0; i < failures.size(); ++i) {
            problem += (i == 0 ? "" : " nor ") + failures[i];
        }
        if (displayUnset) {
            problem += ", and $DISPLAY is unset";
        }
    }
    return Choice{.platform = std::nullopt, .problem = problem + "; " + std::string(advice)};
}

std::optional<std::string> GraphicalSession::prepare() {
    Probes probes;
    probes.x11 = [](const std::string& display) {
        // The probe bounds the wait for the server; XCB then tells whether it lets this user in.
        const X11Socket::State state = X11Socket::probe(display);
        // A probe that cannot tell is let through, so the XCB connection decides.
        return (state == X11Socket::State::answers || state == X11Socket::State::cannotTell) &&
               XcbConnection::open(display) != nullptr;
    };
    Choice choice = choose(Environment::current(), probes);
    if (choice.platform) {
        ::setenv("QT_QPA_PLATFORM", choice.platform->c_str(), 1);
    }
    return choice.problem;
}

} // namespace framewell
