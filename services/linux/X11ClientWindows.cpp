/*
 * Lists the client windows of an X11 display with the properties that describe them.
 * candidateWindows decides which windows to look at, from the window manager's list or from the
 * root's children, and read then sends the requests for all of them before it takes the first
 * reply about any of them. A second loop redeems the cookies, filters the windows and builds the
 * ClientWindow values. The helpers decode replies by their format, so a property stored in an
 * unexpected format reads like an empty one.
 */
#include "X11ClientWindows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace framewell {

namespace {

using PropertyReply = XcbReply<xcb_get_property_reply_t>;

// Null when the window no longer exists (or the connection broke); an absent property is a reply with no
// value.
PropertyReply takeProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    // The error is taken only to be freed: the null reply already tells the caller that the
    // request failed, and freeing a null pointer does nothing.
    xcb_generic_error_t* error = nullptr;
    PropertyReply reply(xcb_get_property_reply(c, cookie, &error));
    std::free(error);
    return reply;
}

std::vector<std::uint32_t> values32(const xcb_get_property_reply_t& reply) {
    // An absent property has format 0, so it gives an empty list, as does one stored in 8-bit or
    // 16-bit units.
    if (reply.format != 32) {
        return {};
    }
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(&reply));
    // The length is in bytes, so a property of three window ids reports 12 and gives 3 here.
    int count = xcb_get_property_value_length(&reply) / 4;
    return std::vector<std::uint32_t>(data, data + std::max(count, 0));
}

// The view points into the reply's own memory, so it must not outlive the reply it was taken from.
std::string_view bytes8(const xcb_get_property_reply_t& reply) {
    if (reply.format != 8) {
        return {};
    }
    return {static_cast<const char*>(xcb_get_property_value(&reply)),
            static_cast<std::size_t>(std::max(xcb_get_property_value_length(&reply), 0))};
}

// STRING properties such as WM_CLASS are ISO Latin-1.
std::string latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (char c : latin1) {
        // Where char is signed, a byte from 0x80 up would be negative and pass the ASCII test
        // below; the cast prevents that.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            // Latin-1 bytes equal their code points, so two UTF-8 bytes are enough: 0xE9 becomes
            // 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

bool contains(const std::vector<std::uint32_t>& list, std::uint32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The first type of the client's preference list that the hints define decides; vendor types are passed
// over, and a window that names none of the defined types is treated as normal.
bool isNormalType(const std::vector<std::uint32_t>& types, const DesktopAtoms& atoms) {
    for (std::uint32_t type : types) {
        if (contains(atoms.netWmWindowTypesKnown, type)) {
            return type == atoms.netWmWindowTypeNormal;
        }
    }
    return true;
}

std::string_view untilDot(std::string_view name) {
    // Without a dot find gives npos and the whole name is kept; "box.lan" gives "box".
    return name.substr(0, name.find('.'));
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal with three iterators would read past the end
    // of a shorter b. Bytes outside A to Z must match exactly, whatever the locale.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// The candidate windows and whether a window manager vouches for them.
struct Candidates {
    std::vector<xcb_window_t> windows;
    bool managed = false;
};

// The three requests on the root go out together and share one round trip; asking the check window
// about itself adds a second. A failed tree query gives no candidates when the window manager's
// list cannot be used either.
Candidates candidateWindows(const XcbConnection& connection) {
    xcb_connection_t* c = connection.get();
    const DesktopAtoms& atoms = connection.atoms();
    // The length of a property request counts 4-byte units, so this asks for at most 65536 window
    // ids.
    auto listCookie =
        xcb_get_property(c, 0, connection.root(), atoms.netClientList, XCB_ATOM_WINDOW, 0, 1u << 16);
    auto checkCookie =
        xcb_get_property(c, 0, connection.root(), atoms.netSupportingWmCheck, XCB_ATOM_WINDOW, 0, 1);
    auto treeCookie = xcb_query_tree(c, connection.root());

    PropertyReply list = takeProperty(c, listCookie);
    PropertyReply check = takeProperty(c, checkCookie);
    // The tree reply is taken even when the window manager's list wins, so that it does not stay
    // queued in the connection.
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, treeCookie, nullptr));

    // A window manager that died leaves its list on the root; its check window dies with it.
    bool wmAlive = false;
    if (check) {
        std::vector<std::uint32_t> checkWindow = values32(*check);
        if (!checkWindow.empty() && checkWindow.front() != XCB_WINDOW_NONE) {
            PropertyReply self =
                takeProperty(c, xcb_get_property(c, 0, checkWindow.front(), atoms.netSupportingWmCheck,
                                                 XCB_ATOM_WINDOW, 0, 1));
            // The check window must carry the same property naming itself. An id that a later
            // client happens to reuse lacks it, so a stale value on the root is not taken for a
            // live window manager.
            wmAlive = self && values32(*self) == checkWindow;
        }
    }
    // A list that exists but is empty still counts as managed and gives no windows. A missing
    // property has type None and falls through to the root's children.
    if (wmAlive && list && list->type == XCB_ATOM_WINDOW) {
        std::vector<std::uint32_t> clients = values32(*list);
        return {.windows = {clients.begin(), clients.end()}, .managed = true};
    }
    if (!tree) {
        return {};
    }
    // The ids still lie inside the tree reply; the returned vector copies them before the reply is
    // freed.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {.windows = {children, children + xcb_query_tree_children_length(tree.get())}, .managed = false};
}

// The requests in flight for one window. The attributes cookie belongs to a real request only when
// the candidates are unmanaged and must not be redeemed otherwise.
struct WindowCookies {
    xcb_get_property_cookie_t pid, wmClass, type, state, transientFor, protocols, machine;
    xcb_get_window_attributes_cookie_t attributes{};
};

} // namespace

bool X11ClientWindows::isLocalMachine(std::string_view machine, std::string_view localHostName) {
    if (machine.empty() || equalsIgnoringAsciiCase(machine, "localhost")) {
        return true;
    }
    return equalsIgnoringAsciiCase(machine, localHostName) ||
           equalsIgnoringAsciiCase(untilDot(machine), untilDot(localHostName));
}

std::vector<ClientWindow> X11ClientWindows::read(const XcbConnection& connection,
                                                 std::string_view localHostName) {
    xcb_connection_t* c = connection.get();
    const DesktopAtoms& atoms = connection.atoms();
    const Candidates candidates = candidateWindows(connection);

    std::vector<WindowCookies> cookies;
    cookies.reserve(candidates.windows.size());
    for (xcb_window_t w : candidates.windows) {
        // The lengths are again in 4-byte units: 256 allows 1024 bytes of WM_CLASS and 64 allows
        // 256 bytes of host name. A request with a fixed type gets no value when the stored type
        // differs, so the host name, which may be stored under several text types, is asked for
        // with any type.
        WindowCookies k{
            .pid = xcb_get_property(c, 0, w, atoms.netWmPid, XCB_ATOM_CARDINAL, 0, 1),
            .wmClass = xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            .type = xcb_get_property(c, 0, w, atoms.netWmWindowType, XCB_ATOM_ATOM, 0, 32),
            .state = xcb_get_property(c, 0, w, atoms.netWmState, XCB_ATOM_ATOM, 0, 64),
            .transientFor = xcb_get_property(c, 0, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
            .protocols = xcb_get_property(c, 0, w, atoms.wmProtocols, XCB_ATOM_ATOM, 0, 32),
            .machine =
                xcb_get_property(c, 0, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        };
        // Only the root's children need their map state and override-redirect flag; windows on the
        // window manager's list are not filtered by them.
        if (!candidates.managed) {
            k.attributes = xcb_get_window_attributes(c, w);
        }
        cookies.push_back(k);
    }

    std::vector<ClientWindow> windows;
    // The index ties cookies[i] to candidates.windows[i], so the first loop must add one entry for
    // every window, in order.
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        const WindowCookies& k = cookies[i];
        // Every reply is taken, even of a window that is already known to be skipped, so that none is left
        // queued in the connection.
        PropertyReply pid = takeProperty(c, k.pid);
        PropertyReply wmClass = takeProperty(c, k.wmClass);
        PropertyReply type = takeProperty(c, k.type);
        PropertyReply state = takeProperty(c, k.state);
        PropertyReply transientFor = takeProperty(c, k.transientFor);
        PropertyReply protocols = takeProperty(c, k.protocols);
        PropertyReply machine = takeProperty(c, k.machine);
        XcbReply<xcb_get_window_attributes_reply_t> attributes;
        if (!candidates.managed) {
            xcb_generic_error_t* error = nullptr;
            attributes.reset(xcb_get_window_attributes_reply(c, k.attributes, &error));
            std::free(error);
        }
        if (!pid || !wmClass || !type || !state || !transientFor || !protocols || !machine) {
            continue; // the window vanished while it was read
        }
        std::vector<std::uint32_t> pidValue = values32(*pid);
        // The bound keeps the later cast to int32_t from turning a large value negative, and
        // together with the zero test it upholds the rule that pid is above 0.
        if (pidValue.empty() || pidValue.front() == 0 || pidValue.front() > INT32_MAX) {
            continue;
        }
        std::string_view classBytes = bytes8(*wmClass);
        // Attributes stay null for managed candidates, so the managed test must come first. A
        // managed window without WM_CLASS is kept, with empty names.
        if (!candidates.managed &&
            (!attributes || attributes->override_redirect ||
             attributes->map_state == XCB_MAP_STATE_UNMAPPED || wmClass->type == XCB_ATOM_NONE)) {
            continue;
        }
        // The property may include a terminating NUL, which would spoil the comparison, so the
        // name is cut there. A missing host name is empty and counts as local.
        if (!isLocalMachine(bytes8(*machine).substr(0, bytes8(*machine).find('\0')), localHostName)) {
            continue;
        }
        // WM_CLASS is "res_name\0res_class\0"; a sloppy client may leave out the last terminator.
        std::string_view instance = classBytes.substr(0, classBytes.find('\0'));
        // substr throws when it starts past the end, hence the clamp: "xterm" without a terminator
        // has 5 bytes, so 6 becomes 5 and the class is empty. For "a\0B\0" the rest starts at 2
        // and the class is "B".
        std::string_view rest = classBytes.substr(std::min(classBytes.size(), instance.size() + 1));
        std::string_view className = rest.substr(0, rest.find('\0'));

        std::vector<std::uint32_t> transient = values32(*transientFor);
        windows.push_back(ClientWindow{
            .id = candidates.windows[i],
            .pid = static_cast<std::int32_t>(pidValue.front()),
            .instanceName = latin1ToUtf8(instance),
            .className = latin1ToUtf8(className),
            .inTaskbar = isNormalType(values32(*type), atoms) &&
                         !contains(values32(*state), atoms.netWmStateSkipTaskbar) &&
                         (transient.empty() || transient.front() == XCB_WINDOW_NONE),
            .takesDelete = contains(values32(*protocols), atoms.wmDeleteWindow),
        });
    }
    return windows;
}

} // namespace framewell
