/*
 * Opens a connection to an X display, finds the root window of the chosen screen and interns the
 * atoms its users need. open() hands out an object only when all of these steps succeed, so a
 * holder can use root() and atoms() without checking them. The object owns the connection and
 * disconnects it when destroyed.
 */
#include "XcbConnection.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace framewell {

std::unique_ptr<XcbConnection> XcbConnection::open(const std::string& displayName) {
    int screenNumber = 0;
    xcb_connection_t* connection = nullptr;
    {
        // xcb_connect finds its credentials through libXau, whose file-name lookup writes a buffer shared by
        // the whole process: the scan thread and the main thread must not connect at the same moment.
        static std::mutex libXau;
        std::lock_guard lock(libXau);
        connection = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber);
    }
    // xcb_connect never returns null: a failed connection is an object in the error state that must still be
    // disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // screenNumber comes from the display name: ":0.1" gives 1 and advances once. Running out of
    // screens leaves rem at 0, which is treated as a failed open.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // The constructor is private, hence new instead of make_unique. From here the object owns the
    // connection, so the failure return below disconnects through the destructor.
    std::unique_ptr<XcbConnection> result(new XcbConnection(connection, screens.data->root));
    if (!result->internAtoms()) {
        return nullptr;
    }
    return result;
}

XcbConnection::~XcbConnection() {
    xcb_disconnect(connection_);
}

namespace {

constexpr std::array<const char*, 14> knownWindowTypes{
    "_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK",          "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_MENU",    "_NET_WM_WINDOW_TYPE_UTILITY",       "_NET_WM_WINDOW_TYPE_SPLASH",
    "_NET_WM_WINDOW_TYPE_DIALOG",  "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_NOTIFICATION",  "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_WINDOW_TYPE_DND",     "_NET_WM_WINDOW_TYPE_NORMAL",
};

} // namespace

bool XcbConnection::internAtoms() {
    // Sized before the loop below takes the addresses of its elements; growing the vector
    // afterwards would leave those pointers dangling.
    atoms_.netWmWindowTypesKnown.assign(knownWindowTypes.size(), XCB_ATOM_NONE);
    // Pairs each name with the place its atom is stored. The NORMAL type appears here and among
    // the known types, and both places receive the same atom.
    std::vector<std::pair<const char*, xcb_atom_t*>> wanted{{
        {"_NET_CLIENT_LIST", &atoms_.netClientList},
        {"_NET_SUPPORTING_WM_CHECK", &atoms_.netSupportingWmCheck},
        {"_NET_WM_PID", &atoms_.netWmPid},
        {"_NET_WM_WINDOW_TYPE", &atoms_.netWmWindowType},
        {"_NET_WM_WINDOW_TYPE_NORMAL", &atoms_.netWmWindowTypeNormal},
        {"_NET_WM_STATE", &atoms_.netWmState},
        {"_NET_WM_STATE_SKIP_TASKBAR", &atoms_.netWmStateSkipTaskbar},
        {"WM_PROTOCOLS", &atoms_.wmProtocols},
        {"WM_DELETE_WINDOW", &atoms_.wmDeleteWindow},
    }};
    for (std::size_t i = 0; i < knownWindowTypes.size(); ++i) {
        wanted.emplace_back(knownWindowTypes[i], &atoms_.netWmWindowTypesKnown[i]);
    }
    std::vector<xcb_intern_atom_cookie_t> cookies(wanted.size());
    // 23 requests leave before the first reply is awaited, so opening pays for about one round
    // trip here.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const char* name = wanted[i].first;
        cookies[i] = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    }
    bool complete = true;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
        if (reply) {
            *wanted[i].second = reply->atom;
        } else {
            // The loop goes on so that each outstanding reply is still collected; open() then
            // discards the connection.
            complete = false;
        }
    }
    return complete;
}

} // namespace framewell
