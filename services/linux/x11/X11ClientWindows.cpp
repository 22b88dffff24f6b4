/*
 * Finds candidate windows on an X server and turns each into a description of a local client, or
 * into nothing. Candidates come from the window manager's list if its check window proves alive,
 * otherwise from the root's children, and that choice travels along as `managed` because it
 * decides which requests are sent and which filters apply. Reading has two halves: one sends
 * requests for all windows, the other takes the replies in the same order, so windows, cookies and
 * results share one index. No state is kept between calls.
 */
#include "X11ClientWindows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace framewell {

namespace {

using PropertyReply = XcbReply<xcb_get_property_reply_t>;

// Null when the window no longer exists (or the connection broke); an absent property is a reply with no
// value.
PropertyReply takeProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    PropertyReply reply(xcb_get_property_reply(c, cookie, &error));
    // The error is allocated by xcb and belongs to the caller; on success it is still null and
    // freeing it does nothing. Callers judge only by whether the reply is null.
    std::free(error);
    return reply;
}

std::vector<std::uint32_t> values32(const xcb_get_property_reply_t& reply) {
    // An absent property has format 0, so it comes out as an empty list, as does one stored in
    // another width.
    if (reply.format != 32) {
        return {};
    }
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(&reply));
    // The length is in bytes and xcb packs these values in four bytes each, so 12 bytes give 3
    // values.
    int count = xcb_get_property_value_length(&reply) / 4;
    return std::vector<std::uint32_t>(data, data + std::max(count, 0));
}

std::string_view bytes8(const xcb_get_property_reply_t& reply) {
    if (reply.format != 8) {
        return {};
    }
    // The view points into the reply, which must outlive it.
    return {static_cast<const char*>(xcb_get_property_value(&reply)),
            static_cast<std::size_t>(std::max(xcb_get_property_value_length(&reply), 0))};
}

// STRING properties such as WM_CLASS are ISO Latin-1.
std::string latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (char c : latin1) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            // Latin-1 codes equal the Unicode ones, so two bytes are enough for the upper half:
            // 0xE9 becomes 0xC3 0xA9.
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
    // Order matters: a known dialog type followed by normal gives false, while an unknown type
    // followed by normal gives true.
    for (std::uint32_t type : types) {
        if (contains(atoms.netWmWindowTypesKnown, type)) {
            return type == atoms.netWmWindowTypeNormal;
        }
    }
    return true;
}

std::string_view untilDot(std::string_view name) {
    // Without a dot, find gives npos and the whole name is kept.
    return name.substr(0, name.find('.'));
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // The sizes are compared first, which keeps std::equal from reading past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// The pending requests of one window. An empty optional means the request was never sent, so there
// is no reply to wait for.
struct WindowCookies {
    xcb_get_property_cookie_t pid, wmClass, type, state, transientFor, machine;
    std::optional<xcb_get_property_cookie_t> protocols;
    std::optional<xcb_get_window_attributes_cookie_t> attributes;
};

// Sends every request for `windows` at once. Attributes (map state, override-redirect) are asked only of
// the root's children: a window manager's clients are the ones it manages, mapped or not.
std::vector<WindowCookies> sendRequests(const XcbConnection& connection,
                                        const std::vector<xcb_window_t>& windows, bool managed,
                                        X11ClientWindows::Options options) {
    xcb_connection_t* c = connection.get();
    const DesktopAtoms& atoms = connection.atoms();
    std::vector<WindowCookies> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t w : windows) {
        // Selected before the reads, so that a change the reads miss is reported.
        if (options.watchForChanges) {
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            // This request has no reply. If the window is already gone, its error arrives among
            // the connection's events, where whoever drains them must expect it.
            xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
        }
        // Lengths are in units of four bytes: 1 fetches a single id or number, 256 up to 1024
        // bytes of WM_CLASS. A property of a type other than the one asked for comes back without
        // a value; the machine name is requested with any type because clients store it in more
        // than one text encoding.
        WindowCookies k{
            .pid = xcb_get_property(c, 0, w, atoms.netWmPid, XCB_ATOM_CARDINAL, 0, 1),
            .wmClass = xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            .type = xcb_get_property(c, 0, w, atoms.netWmWindowType, XCB_ATOM_ATOM, 0, 32),
            .state = xcb_get_property(c, 0, w, atoms.netWmState, XCB_ATOM_ATOM, 0, 64),
            .transientFor = xcb_get_property(c, 0, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
            .machine =
                xcb_get_property(c, 0, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            .protocols = std::nullopt,
            .attributes = std::nullopt,
        };
        if (options.withProtocols) {
            k.protocols = xcb_get_property(c, 0, w, atoms.wmProtocols, XCB_ATOM_ATOM, 0, 32);
        }
        if (!managed) {
            k.attributes = xcb_get_window_attributes(c, w);
        }
        cookies.push_back(k);
    }
    return cookies;
}

std::vector<std::optional<ClientWindow>> collectReplies(const XcbConnection& connection,
                                                        const std::vector<xcb_window_t>& ids,
                                                        const std::vector<WindowCookies>& cookies,
                                                        bool managed, std::string_view localHostName) {
    xcb_connection_t* c = connection.get();
    const DesktopAtoms& atoms = connection.atoms();
    // Each slot starts empty and is filled only if its window passes every test, so each
    // `continue` below leaves "not a client" at the right index.
    std::vector<std::optional<ClientWindow>> windows(cookies.size());
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        const WindowCookies& k = cookies[i];
        // Every reply is taken, even of a window that is already known to be skipped, so that none is left
        // queued in the connection.
        PropertyReply pid = takeProperty(c, k.pid);
        PropertyReply wmClass = takeProperty(c, k.wmClass);
        PropertyReply type = takeProperty(c, k.type);
        PropertyReply state = takeProperty(c, k.state);
        PropertyReply transientFor = takeProperty(c, k.transientFor);
        PropertyReply machine = takeProperty(c, k.machine);
        PropertyReply protocols = k.protocols ? takeProperty(c, *k.protocols) : nullptr;
        XcbReply<xcb_get_window_attributes_reply_t> attributes;
        if (k.attributes) {
            xcb_generic_error_t* error = nullptr;
            attributes.reset(xcb_get_window_attributes_reply(c, *k.attributes, &error));
            std::free(error);
        }
        // A missing property still gives a reply, so this catches only failed requests. Protocols
        // count only if they were asked for; attributes are judged further down.
        if (!pid || !wmClass || !type || !state || !transientFor || !machine || (k.protocols && !protocols)) {
            continue; // the window vanished while it was read
        }
        std::vector<std::uint32_t> pidValue = values32(*pid);
        // Properties are written by clients and can hold any number. Zero names no process, and a
        // value such as 3000000000 would turn negative in the signed pid below.
        if (pidValue.empty() || pidValue.front() == 0 || pidValue.front() > INT32_MAX) {
            continue;
        }
        // These tests stand in for a window manager's choice. The null check must come first, as
        // the attributes are read right after it. Type NONE means that WM_CLASS is absent
        // altogether, not merely empty.
        if (!managed && (!attributes || attributes->override_redirect ||
                         attributes->map_state == XCB_MAP_STATE_UNMAPPED || wmClass->type == XCB_ATOM_NONE)) {
            continue;
        }
        std::string_view machineName = bytes8(*machine);
        // The name is cut at the first NUL, since a client may store the terminator too. A window
        // without the property gives an empty name, which counts as local.
        if (!X11ClientWindows::isLocalMachine(machineName.substr(0, machineName.find('\0')), localHostName)) {
            continue;
        }
        // WM_CLASS is "res_name\0res_class\0"; a sloppy client may leave out the last terminator.
        std::string_view classBytes = bytes8(*wmClass);
        std::string_view instance = classBytes.substr(0, classBytes.find('\0'));
        // For "xterm\0XTerm\0" the instance is 5 bytes long and the rest starts at 6, giving
        // "XTerm". For a bare "xterm" the min yields 5, the end of the data, because substr would
        // throw at 6; the class is then empty.
        std::string_view rest = classBytes.substr(std::min(classBytes.size(), instance.size() + 1));
        std::string_view className = rest.substr(0, rest.find('\0'));

        std::vector<std::uint32_t> transient = values32(*transientFor);
        // The names are copied into strings here, so nothing refers to the replies once they are
        // freed. takesDelete is also false when protocols were not requested, so it means
        // something only with that option set. A transient hint of zero counts as none.
        windows[i] = ClientWindow{
            .id = ids[i],
            .pid = static_cast<std::int32_t>(pidValue.front()),
            .instanceName = latin1ToUtf8(instance),
            .className = latin1ToUtf8(className),
            .inTaskbar = isNormalType(values32(*type), atoms) &&
                         !contains(values32(*state), atoms.netWmStateSkipTaskbar) &&
                         (transient.empty() || transient.front() == XCB_WINDOW_NONE),
            .takesDelete = protocols && contains(values32(*protocols), atoms.wmDeleteWindow),
        };
    }
    return windows;
}

} // namespace

bool X11ClientWindows::isLocalMachine(std::string_view machine, std::string_view localHostName) {
    if (machine.empty() || equalsIgnoringAsciiCase(machine, "localhost")) {
        return true;
    }
    // The full comparison comes first, then the short one: "studio" against "studio.lan" differs
    // in full but matches up to the dot.
    return equalsIgnoringAsciiCase(machine, localHostName) ||
           equalsIgnoringAsciiCase(untilDot(machine), untilDot(localHostName));
}

ClientCandidates X11ClientWindows::candidates(const XcbConnection& connection, bool watchForChanges) {
    xcb_connection_t* c = connection.get();
    const DesktopAtoms& atoms = connection.atoms();
    auto listCookie =
        xcb_get_property(c, 0, connection.root(), atoms.netClientList, XCB_ATOM_WINDOW, 0, 1u << 16);
    auto checkCookie =
        xcb_get_property(c, 0, connection.root(), atoms.netSupportingWmCheck, XCB_ATOM_WINDOW, 0, 1);
    // The tree is requested along with the properties even though a managed display won't use it,
    // so falling back costs no further round trip.
    auto treeCookie = xcb_query_tree(c, connection.root());
    PropertyReply list = takeProperty(c, listCookie);
    PropertyReply check = takeProperty(c, checkCookie);
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, treeCookie, nullptr));

    const std::vector<std::uint32_t> checkWindow = check ? values32(*check) : std::vector<std::uint32_t>();
    // An absent list has type NONE and leads to the fallback. A list that exists but is empty is
    // accepted: the window manager then simply has no clients.
    if (list && list->type == XCB_ATOM_WINDOW && !checkWindow.empty() &&
        checkWindow.front() != XCB_WINDOW_NONE) {
        // A window manager that died leaves its list on the root, but its check window dies with it.
        if (watchForChanges) {
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            // Selected before the check window is read, so that its destruction after a successful
            // read is still reported.
            xcb_change_window_attributes(c, checkWindow.front(), XCB_CW_EVENT_MASK, &mask);
        }
        PropertyReply self =
            takeProperty(c, xcb_get_property(c, 0, checkWindow.front(), atoms.netSupportingWmCheck,
                                             XCB_ATOM_WINDOW, 0, 1));
        // A live check window names itself in the same property. If it is gone the reply is null,
        // and if its id now belongs to some unrelated window the property is missing there; both
        // lead to the root's children.
        if (self && values32(*self) == checkWindow) {
            std::vector<std::uint32_t> clients = values32(*list);
            return {.windows = {clients.begin(), clients.end()}, .managed = true};
        }
    }
    if (!tree) {
        // With neither a live list nor a tree the result is empty and unmanaged, which callers
        // can't tell from a display without windows.
        return {};
    }
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    return {.windows = {first, first + xcb_query_tree_children_length(tree.get())}, .managed = false};
}

std::vector<std::optional<ClientWindow>>
X11ClientWindows::readWindows(const XcbConnection& connection, const std::vector<xcb_window_t>& windows,
                              bool managed, std::string_view localHostName, Options options) {
    // The requests are all sent while the arguments are evaluated, before the first reply is
    // awaited. Both halves must get the same window list and the same `managed`, or replies would
    // be matched to the wrong ids or filtered by the wrong rules.
    return collectReplies(connection, windows, sendRequests(connection, windows, managed, options), managed,
                          localHostName);
}

std::vector<ClientWindow> X11ClientWindows::read(const XcbConnection& connection,
                                                 std::string_view localHostName, Options options) {
    ClientCandidates found = candidates(connection, options.watchForChanges);
    std::vector<ClientWindow> windows;
    // The empty slots are dropped here, so positions in the result no longer match those of the
    // candidates, though their order is kept.
    for (auto& window : readWindows(connection, found.windows, found.managed, localHostName, options)) {
        if (window) {
            windows.push_back(std::move(*window));
        }
    }
    return windows;
}

} // namespace framewell
