/*
 * Reports how the current tray host looks and notices when a new one takes over. `look` queries
 * the X server afresh on each call, while the event filter waits for a host's announcement and
 * then starts a timer. Each tick takes another reading and compares its strip colour with the one
 * before, until the host counts as settled. `onChanged` runs at the announcement and again at the
 * end of settling.
 */
#include "XEmbedTrayHost.h"

#include "XcbReplies.h"
#include "XEmbedStrip.h"

#include <algorithm>
#include <QByteArray>
#include <QGuiApplication>
#include <string>

namespace framewell {

using namespace xcbreplies;

namespace {

int screenNumberOfDisplay() {
    QByteArray display = qgetenv("DISPLAY");
    char* host = nullptr;
    int number = 0, screen = 0;
    // The screen is the part after the dot: ":0.1" gives 1 and ":0" gives 0. A missing or
    // malformed value falls back to 0.
    if (display.isEmpty() || xcb_parse_display(display.constData(), &host, &number, &screen) == 0) {
        screen = 0;
    }
    std::free(host);
    return screen;
}

} // namespace

std::unique_ptr<XEmbedTrayHost> XEmbedTrayHost::attach() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection)) {
        return nullptr;
    }
    int number = screenNumberOfDisplay();
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The walk stops at the last root, so a screen number beyond the list cannot move the iterator
    // past its end.
    for (int skip = number; skip > 0 && screens.rem > 1; --skip) {
        xcb_screen_next(&screens);
    }
    if (!screens.data) {
        return nullptr;
    }
    return std::unique_ptr<XEmbedTrayHost>(new XEmbedTrayHost(connection, screens.data, number));
}

// Looking up an atom waits for the server, so the three are fetched once and kept. Screen 0 gives
// the name _NET_SYSTEM_TRAY_S0.
XEmbedTrayHost::XEmbedTrayHost(xcb_connection_t* connection, const xcb_screen_t* screen, int screenNumber)
    : connection_(connection), screen_(screen),
      selection_(atom(connection, ("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber)).c_str())),
      manager_(atom(connection, "MANAGER")), colours_(atom(connection, "_NET_SYSTEM_TRAY_COLORS")) {
    settle_.setInterval(settleCheckMs);
    QObject::connect(&settle_, &QTimer::timeout, [this] { checkSettled(); });
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XEmbedTrayHost::~XEmbedTrayHost() {
    // The application object may already be gone when this one is destroyed, and then there is no
    // filter left to remove.
    if (auto* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
    }
}

bool XEmbedTrayHost::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message) {
        return false;
    }
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks events that another client sent. It is masked off, or such messages would
    // not compare equal to the plain type.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    auto* announcement = reinterpret_cast<xcb_client_message_event_t*>(event);
    // The second data word of a MANAGER message names the selection that was taken. Announcements
    // for other selections pass by.
    if (announcement->type == manager_ && announcement->format == 32 &&
        announcement->data.data32[1] == selection_) {
        // The settling state is set up before `notify`, so that a handler calling `look` already
        // sees it. A further announcement while settling starts over: the count returns to zero,
        // the timer restarts, and the former host's colour cannot match the new one's first
        // reading.
        settling_ = true;
        settleChecks_ = 0;
        lastStrip_.reset();
        settle_.start();
        notify();
    }
    return false; // the toolkit docks the icon with the new host
}

std::optional<XEmbedTrayHost::Look> XEmbedTrayHost::look() {
    std::optional<Reading> reading = readNow();
    if (!reading) {
        return std::nullopt;
    }
    reading->look.settling = settling_ && !reading->look.foreground;
    return reading->look;
}

std::optional<XEmbedTrayHost::Reading> XEmbedTrayHost::readNow() const {
    if (xcb_connection_has_error(connection_) || selection_ == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    auto owner = answer<xcb_get_selection_owner_reply_t>(
        connection_, xcb_get_selection_owner(connection_, selection_), xcb_get_selection_owner_reply);
    if (!owner || owner->owner == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    Reading reading;
    // Twelve 16-bit channels: foreground, error, warning and success colours, each red, green, blue.
    auto colours = property(connection_, owner->owner, colours_, XCB_ATOM_CARDINAL, 12);
    // The length is in bytes: the 12 required here are the three foreground channels, whereas the
    // 12 in the request counts all channels.
    if (colours && colours->format == 32 && xcb_get_property_value_length(colours.get()) >= 12) {
        const auto* channel = static_cast<const uint32_t*>(xcb_get_property_value(colours.get()));
        // Values are capped at 16 bits, then cut to their high byte: 0x8080 becomes 128, and
        // 0x12345 becomes 255.
        auto eight = [](uint32_t sixteen) {
            return static_cast<int>(std::min<uint32_t>(sixteen, 0xFFFF) >> 8);
        };
        reading.look.foreground = QColor(eight(channel[0]), eight(channel[1]), eight(channel[2]));
    }
    if (auto strip = XEmbedStrip::read(connection_, screen_, owner->owner)) {
        reading.look.strip = strip->colour;
        reading.dockedIcons = strip->dockedIcons;
    }
    return reading;
}

void XEmbedTrayHost::checkSettled() {
    std::optional<Reading> reading = readNow();
    ++settleChecks_;
    std::optional<QRgb> strip;
    if (reading && reading->look.strip) {
        strip = reading->look.strip->rgb();
    }
    // Settling ends early when the host is gone or names a foreground, and after 15 checks, about
    // 1.5 seconds, in any case. Otherwise two successive readings must agree: grey, blue, blue
    // settles on the third if an icon is docked by then. Testing `strip` itself keeps two
    // unreadable strips from counting as agreement.
    bool settled = !reading || reading->look.foreground || settleChecks_ >= maxSettleChecks ||
                   (reading->dockedIcons > 0 && strip && strip == lastStrip_);
    lastStrip_ = strip;
    if (settled) {
        // Cleared before `notify`, so that a handler calling `look` gets a look that is no longer
        // marked as settling.
        settling_ = false;
        settle_.stop();
        notify();
    }
}

void XEmbedTrayHost::notify() {
    if (onChanged) {
        onChanged();
    }
}

} // namespace framewell
