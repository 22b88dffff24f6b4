#pragma once

#include <chrono>
#include <string>

namespace framewell {

// Whether an X server answers on a display, asked before XCB is: xcb_connect waits without end for a
// server that takes the connection and never sends its setup, or whose backlog is full. The display name
// is read as XCB reads it: [PROTOCOL/][HOST]:DISPLAY[.SCREEN], a local socket when the host is empty or
// "unix" (the abstract name first, then /tmp/.X11-unix/XDISPLAY), else TCP port 6000 + DISPLAY.
class X11Socket {
public:
    enum class State {
        answers,     // the server sent the first bytes of its answer to a connection setup
        unreachable, // no socket, nobody listening, a host that refused, or a peer that hung up
        silent,      // it took the connection (or kept it waiting) and sent nothing in time
        cannotTell,  // a name of another form: XCB is left to try it, unbounded
    };

    static constexpr std::chrono::seconds answerTime{5};

    // Connects and sends a setup request without credentials, which a server answers at once, with a
    // refusal when it wants some; closes the connection then. Waits at most `within` in all.
    static State probe(const std::string& displayName, std::chrono::milliseconds within = answerTime);
};

} // namespace framewell
