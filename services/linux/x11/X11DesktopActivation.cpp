/*
 * Brings a window of this process to the front of an X11 desktop and ends the startup notification
 * that launched it. A launch context, a startup id with a timestamp, is taken from
 * DESKTOP_STARTUP_ID or, where that gives no time, from the X server, and is later handed to the
 * call that raises the window. What is asked of the window manager goes out as client messages to
 * the root window, so nothing here learns whether a request was honoured. The methods share one
 * lazily opened connection; requests are only buffered until a flush, and the events left on it
 * are dropped afterwards.
 */
#include "X11DesktopActivation.h"

#include "XcbConnection.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace framewell {

namespace {

// The _NET_WM_DESKTOP value of a window shown on every desktop; such a window needs no move.
constexpr std::uint32_t allDesktops = 0xFFFFFFFF;
constexpr std::uint32_t sourceApplication = 1; // EWMH source indication of a request from an application

// Filled by position from the names in internAtoms, so the fields and that array must keep the
// same order.
struct ActivationAtoms {
    xcb_atom_t currentDesktop, wmDesktop, activeWindow, startupId, utf8String, startupInfoBegin, startupInfo;
};

// Sends the seven requests before it waits for a reply, so the lot costs one round trip instead of
// seven. Gives nothing unless every atom was obtained, so callers never send a message with a
// missing type.
std::optional<ActivationAtoms> internAtoms(xcb_connection_t* c) {
    static constexpr std::array<const char*, 7> names{
        "_NET_CURRENT_DESKTOP", "_NET_WM_DESKTOP",         "_NET_ACTIVE_WINDOW", "_NET_STARTUP_ID",
        "UTF8_STRING",          "_NET_STARTUP_INFO_BEGIN", "_NET_STARTUP_INFO"};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies;
    for (std::size_t i = 0; i < names.size(); ++i) {
        cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    }
    std::array<xcb_atom_t, names.size()> atoms{};
    bool complete = true;
    for (std::size_t i = 0; i < names.size(); ++i) {
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        // The loop goes on after a failure so that each reply still gets collected.
        complete = complete && reply;
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    if (!complete) {
        return std::nullopt;
    }
    return ActivationAtoms{atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6]};
}

// Waits for the reply to a property request sent earlier. A property that is absent, of another
// type or format, or shorter than four bytes gives nothing, which keeps "not set" apart from a
// real 0 such as the first desktop.
std::optional<std::uint32_t> cardinal(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 4) {
        return std::nullopt;
    }
    std::uint32_t value;
    std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
    return value;
}

// Sends a 32-bit client message about `window` to the root, with the event mask EWMH prescribes so
// that the window manager receives it. Only buffers the request: the caller flushes.
void sendToRoot(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data.data(), sizeof event.data.data32);
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

// Errors of the unchecked requests come back as events that nobody reads: dropped, so they do not pile up.
void discardEvents(xcb_connection_t* c) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        std::free(event);
    }
}

// The server's time now: the timestamp of a property change on a window of our own (the way toolkits get
// one without a user event at hand).
std::uint32_t serverTime(xcb_connection_t* c, xcb_window_t root, std::chrono::milliseconds patience) {
    xcb_window_t window = xcb_generate_id(c);
    // The values must follow the order of the mask bits: override-redirect first, then the event
    // mask. Override-redirect keeps the window manager out of it.
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    // Appending zero bytes changes nothing in the property but still makes the server send a
    // PropertyNotify, which carries its time.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    // Without this the requests could stay in the output buffer while the loop below waits for
    // their effect.
    xcb_flush(c);
    std::uint32_t time = 0;
    const auto until = std::chrono::steady_clock::now() + patience;
    while (time == 0 && !xcb_connection_has_error(c)) {
        // The queue is looked at before sleeping, since an event xcb has already read from the
        // socket would not wake poll. Other events met on the way are discarded.
        if (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && notify->window == window) {
                time = notify->time;
            }
            std::free(event);
            continue;
        }
        // Worked out anew on each pass, so unrelated events or an interrupted poll do not extend
        // the wait. When it runs out, the result stays 0, meaning no time is known.
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd wait{.fd = xcb_get_file_descriptor(c), .events = POLLIN, .revents = 0};
        ::poll(&wait, 1, static_cast<int>(left.count()));
    }
    xcb_destroy_window(c, window);
    xcb_flush(c);
    return time;
}

// A startup-notification message goes to the root as a run of 20-byte client messages from a window of the
// sender's, the first typed _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO, ending with a NUL byte.
void broadcastStartupMessage(const XcbConnection& connection, const ActivationAtoms& atoms,
                             const std::string& message) {
    xcb_connection_t* c = connection.get();
    xcb_window_t sender = xcb_generate_id(c);
    const std::uint32_t values[] = {1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, sender, connection.root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
    const std::string text = message + '\0';
    // The terminating NUL is part of the text: 40 characters make 41 bytes, sent as messages of
    // 20, 20 and 1, the last padded with zeros by the memset.
    for (std::size_t at = 0; at < text.size(); at += 20) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = at == 0 ? atoms.startupInfoBegin : atoms.startupInfo;
        std::memcpy(event.data.data8, text.data() + at, std::min<std::size_t>(20, text.size() - at));
        xcb_send_event(c, 0, connection.root(), XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_destroy_window(c, sender);
}

} // namespace

X11DesktopActivation::X11DesktopActivation(std::string displayName) : displayName_(std::move(displayName)) {
}

X11DesktopActivation::~X11DesktopActivation() = default;

// Opens the connection on first use and again once it broke; null when no display can be reached,
// and the next call then tries again. The object keeps ownership.
XcbConnection* X11DesktopActivation::connection() {
    if (!connection_ || connection_->broken()) {
        connection_ = XcbConnection::open(displayName_);
    }
    return connection_.get();
}

// Reads the number after the last "_TIME": "host_TIME12345" gives 12345. No mark, no digits,
// trailing characters or a number beyond 32 bits give 0, which launchContext takes as no time.
std::uint32_t X11DesktopActivation::timestampOf(std::string_view startupId) {
    std::size_t mark = startupId.rfind("_TIME");
    if (mark == std::string_view::npos) {
        return 0;
    }
    std::string_view digits = startupId.substr(mark + 5);
    std::uint32_t time = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
    return error == std::errc() && end == digits.data() + digits.size() ? time : 0;
}

// Quotes the id and puts a backslash before each quote or backslash in it, so that it cannot end
// the value early: a"b becomes remove: ID="a\"b".
std::string X11DesktopActivation::removeMessage(std::string_view startupId) {
    std::string message = "remove: ID=\"";
    for (char c : startupId) {
        if (c == '"' || c == '\\') {
            message += '\\';
        }
        message += c;
    }
    return message + "\"";
}

// Prefers the time inside the startup id and asks the server only when there is none. Without a
// reachable display the timestamp stays 0, while an id that was found is kept.
LaunchContext X11DesktopActivation::launchContext() {
    LaunchContext context;
    if (const char* id = std::getenv("DESKTOP_STARTUP_ID")) {
        context.startupId = id;
        context.timestamp = timestampOf(context.startupId);
    }
    if (context.timestamp == 0) {
        if (XcbConnection* connection = this->connection()) {
            context.timestamp = serverTime(connection->get(), connection->root(), serverTimePatience);
        }
    }
    return context;
}

void X11DesktopActivation::endOwnLaunch() {
    const char* id = std::getenv("DESKTOP_STARTUP_ID");
    // An unset or empty id means there is no launch to end, so no connection is opened for it.
    XcbConnection* connection = id && *id ? this->connection() : nullptr;
    if (!connection) {
        return;
    }
    if (std::optional<ActivationAtoms> atoms = internAtoms(connection->get())) {
        broadcastStartupMessage(*connection, *atoms, removeMessage(id));
        xcb_flush(connection->get());
    }
    discardEvents(connection->get());
}

void X11DesktopActivation::bringForward(std::uint64_t nativeWindow, const LaunchContext& context) {
    XcbConnection* connection = this->connection();
    // X window ids have 32 bits; a larger value would be cut by the cast below and could name a
    // different window.
    if (!connection || nativeWindow == 0 || nativeWindow > UINT32_MAX) {
        return;
    }
    xcb_connection_t* c = connection->get();
    const auto window = static_cast<xcb_window_t>(nativeWindow);
    std::optional<ActivationAtoms> atoms = internAtoms(c);
    if (!atoms) {
        return;
    }
    // The three property requests go out together, before the first reply is awaited, to share one
    // round trip.
    auto pidCookie = xcb_get_property(c, 0, window, connection->atoms().netWmPid, XCB_ATOM_CARDINAL, 0, 1);
    auto currentCookie =
        xcb_get_property(c, 0, connection->root(), atoms->currentDesktop, XCB_ATOM_CARDINAL, 0, 1);
    auto desktopCookie = xcb_get_property(c, 0, window, atoms->wmDesktop, XCB_ATOM_CARDINAL, 0, 1);
    std::optional<std::uint32_t> pid = cardinal(c, pidCookie);
    std::optional<std::uint32_t> current = cardinal(c, currentCookie);
    std::optional<std::uint32_t> desktop = cardinal(c, desktopCookie);
    // An id from the toolkit names a window on the display the toolkit uses, which need not be this one.
    if (!pid || *pid != static_cast<std::uint32_t>(::getpid())) {
        discardEvents(c);
        return;
    }

    // Moves the window only when both desktops are known and differ: with the window on 2 and the
    // user on 0, the message carries 0. It is sent ahead of the activation, so the window manager
    // gets the move first.
    if (current && desktop && *desktop != *current && *desktop != allDesktops) {
        sendToRoot(c, connection->root(), window, atoms->wmDesktop, {*current, sourceApplication, 0, 0, 0});
    }
    if (!context.startupId.empty()) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms->startupId, atoms->utf8String, 8,
                            static_cast<std::uint32_t>(context.startupId.size()), context.startupId.data());
    }
    // The fields are the source indication, the time of the user's action and the requester's
    // active window, here none.
    sendToRoot(c, connection->root(), window, atoms->activeWindow,
               {sourceApplication, context.timestamp, XCB_WINDOW_NONE, 0, 0});
    // Sent after the activation request, since it declares the launch finished.
    if (!context.startupId.empty()) {
        broadcastStartupMessage(*connection, *atoms, removeMessage(context.startupId));
    }
    xcb_flush(c);
    discardEvents(c);
}

} // namespace framewell
