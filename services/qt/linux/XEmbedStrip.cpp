/*
 * Locates the window in which a tray host shows its icons and works out the colour between them.
 * `find` settles on a window id, starting with the selection owner and widening to windows that
 * share its process id or client leader. `readPixels` then fetches the top-left part of that
 * window, converts it to an image and passes it to the colour count together with the rectangles
 * of the child windows. No state is kept between calls. Windows can vanish between one request and
 * the next, so a missing reply is handled as an ordinary outcome.
 */
#include "XEmbedStrip.h"

#include "StripColour.h"
#include "XcbReplies.h"

#include <algorithm>
#include <vector>

namespace framewell {

using namespace xcbreplies;

std::optional<XEmbedStrip::Reading> XEmbedStrip::read(xcb_connection_t* connection,
                                                      const xcb_screen_t* screen, xcb_window_t owner) {
    xcb_window_t strip = find(connection, screen, owner);
    if (strip == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    return readPixels(connection, screen, strip);
}

// The selection owner itself when it is the visible strip (stalonetray); else the host's visible window: a
// top-level or managed window of the same client (trayer and GTK panels own the selection with a hidden
// window), a dock window first.
xcb_window_t XEmbedStrip::find(xcb_connection_t* c, const xcb_screen_t* screen, xcb_window_t owner) {
    auto ownerAttributes = answer<xcb_get_window_attributes_reply_t>(c, xcb_get_window_attributes(c, owner),
                                                                     xcb_get_window_attributes_reply);
    // `viewable` is false for a missing reply too, so an owner whose attributes cannot be read
    // still leads to the search below.
    if (viewable(ownerAttributes.get())) {
        return owner;
    }
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID"), leaderAtom = atom(c, "WM_CLIENT_LEADER");
    const uint32_t pid = firstValue(property(c, owner, pidAtom, XCB_ATOM_CARDINAL, 1).get());
    const uint32_t leader = firstValue(property(c, owner, leaderAtom, XCB_ATOM_WINDOW, 1).get());
    // Zero stands for a property that is absent or unreadable. With both at zero, nothing ties
    // another window to the owner.
    if (pid == 0 && leader == 0) {
        return XCB_WINDOW_NONE;
    }

    // The root's children are the windows without a window manager, and its frames with one; the
    // managed windows themselves are in the client list.
    std::vector<xcb_window_t> candidates;
    if (auto tree =
            answer<xcb_query_tree_reply_t>(c, xcb_query_tree(c, screen->root), xcb_query_tree_reply)) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        candidates.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }
    if (auto clients = property(c, screen->root, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, maxWindows);
        clients && clients->format == 32) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(clients.get()));
        // The length is in bytes, four to a window id. A window that is already among the root's
        // children is then looked at twice, which does not change the result.
        candidates.insert(candidates.end(), ids, ids + xcb_get_property_value_length(clients.get()) / 4);
    }
    // The limit holds for both lists together, and the root's children come first: with 1000 of
    // them, at most 24 entries of the client list are kept.
    candidates.resize(std::min(candidates.size(), maxWindows));

    // Every request first, then the replies: a few round trips for the whole list.
    const xcb_atom_t typeAtom = atom(c, "_NET_WM_WINDOW_TYPE"),
                     dockAtom = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    struct Asked {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t pid, leader, type;
    };
    std::vector<Asked> asked;
    asked.reserve(candidates.size());
    for (xcb_window_t w : candidates) {
        // The last argument of each property request counts 32-bit units: one value for the
        // process id and the leader, but up to eight for the type, because a window may list
        // several.
        asked.push_back({xcb_get_window_attributes(c, w),
                         xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                         xcb_get_property(c, 0, w, leaderAtom, XCB_ATOM_WINDOW, 0, 1),
                         xcb_get_property(c, 0, w, typeAtom, XCB_ATOM_ATOM, 0, 8)});
    }
    xcb_window_t found = XCB_WINDOW_NONE;
    bool foundDock = false;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // The replies are collected even for windows that are then skipped, and after a dock has
        // been found. Replies that nobody fetches would stay queued in the connection.
        auto attributes = answer<xcb_get_window_attributes_reply_t>(c, asked[i].attributes,
                                                                    xcb_get_window_attributes_reply);
        auto theirPid = answer<xcb_get_property_reply_t>(c, asked[i].pid, xcb_get_property_reply);
        auto theirLeader = answer<xcb_get_property_reply_t>(c, asked[i].leader, xcb_get_property_reply);
        auto type = answer<xcb_get_property_reply_t>(c, asked[i].type, xcb_get_property_reply);
        // The owner's value is tested for zero first. Windows without the property also read as 0
        // and would otherwise all match an owner that lacks it.
        bool sameClient = (pid != 0 && firstValue(theirPid.get()) == pid) ||
                          (leader != 0 && firstValue(theirLeader.get()) == leader);
        if (!sameClient || !viewable(attributes.get()) || foundDock) {
            continue;
        }
        bool dock = false;
        if (type && type->format == 32) {
            const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(type.get()));
            int count = xcb_get_property_value_length(type.get()) / 4;
            dock = std::find(types, types + count, dockAtom) != types + count;
        }
        // The first match holds until a dock turns up, and the first dock is final. For a plain
        // window, a dock and another dock, the second window is returned.
        if (found == XCB_WINDOW_NONE || dock) {
            found = candidates[i];
            foundDock = dock;
        }
    }
    return found;
}

XEmbedStrip::Reading XEmbedStrip::readPixels(xcb_connection_t* c, const xcb_screen_t* screen,
                                             xcb_window_t strip) {
    // The early returns below hand back this object as it stands, so the icon count survives when
    // the colour cannot be read.
    Reading reading;
    // The icons docked in the strip are among its visible child windows; what shows between them is the
    // strip.
    std::vector<QRect> docked;
    if (auto tree = answer<xcb_query_tree_reply_t>(c, xcb_query_tree(c, strip), xcb_query_tree_reply)) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        int count = std::min<int>(xcb_query_tree_children_length(tree.get()), static_cast<int>(maxWindows));
        std::vector<std::pair<xcb_get_geometry_cookie_t, xcb_get_window_attributes_cookie_t>> asked;
        for (int i = 0; i < count; ++i) {
            // The requests for all children go out before the first reply is awaited, which saves
            // a round trip for each child.
            asked.emplace_back(xcb_get_geometry(c, children[i]), xcb_get_window_attributes(c, children[i]));
        }
        for (auto [geometryAsked, attributesAsked] : asked) {
            auto child = answer<xcb_get_geometry_reply_t>(c, geometryAsked, xcb_get_geometry_reply);
            auto attributes = answer<xcb_get_window_attributes_reply_t>(c, attributesAsked,
                                                                        xcb_get_window_attributes_reply);
            if (child && viewable(attributes.get())) {
                // Child positions are relative to the strip, and the image below starts at the
                // strip's top left, so the rectangles need no shifting. Small helper windows are
                // left out of the colour count too, though they do not count as icons.
                docked.emplace_back(child->x, child->y, child->width, child->height);
                // Toolkits keep 1-pixel helper windows in their top-levels; an icon is larger.
                reading.dockedIcons += child->width >= 8 && child->height >= 8 ? 1 : 0;
            }
        }
    }

    auto geometry = answer<xcb_get_geometry_reply_t>(c, xcb_get_geometry(c, strip), xcb_get_geometry_reply);
    auto attributes = answer<xcb_get_window_attributes_reply_t>(c, xcb_get_window_attributes(c, strip),
                                                                xcb_get_window_attributes_reply);
    if (!geometry || !attributes || geometry->width == 0 || geometry->height == 0) {
        return reading;
    }
    // Only the common true-colour layout is read: 8 bits per channel in 32-bit pixels.
    const xcb_visualtype_t* visual = nullptr;
    // The window's attributes give only a visual id. The channel masks have to be looked up in the
    // screen's list, where visuals are grouped by depth. The inner `break` leaves one group, and
    // `!visual` ends the outer loop.
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem && !visual;
         xcb_depth_next(&depths)) {
        for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == attributes->visual) {
                visual = v.data;
                break;
            }
        }
    }
    if (!visual || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
        visual->blue_mask != 0xFF) {
        return reading;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Depth and storage size are separate: pixels of depth 24 may take 32 bits or be packed into
    // 24, and the steps of four bytes below fit only the first.
    bool fourBytes = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == geometry->depth) {
            fourBytes = f.data->bits_per_pixel == 32;
        }
    }
    if (!fourBytes) {
        return reading;
    }

    // The limits keep the pixel data to 2048 x 128 x 4 bytes, which is 1 MiB, and the `int`
    // products below far from overflow.
    const uint16_t width = std::min(geometry->width, maxWidth);
    const uint16_t height = std::min(geometry->height, maxHeight);
    auto image = answer<xcb_get_image_reply_t>(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, strip, 0, 0, width, height, ~0u), xcb_get_image_reply);
    // The server answers with an error when, for example, the strip is no longer viewable, and a
    // short reply would make the loop read past its end. Both leave the colour unset.
    if (!image || xcb_get_image_data_length(image.get()) < width * height * 4) {
        return reading;
    }
    const uint8_t* bytes = xcb_get_image_data(image.get());
    const bool lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    QImage pixels(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows follow each other without padding, since 32-bit pixels already fill whole
            // scanline units.
            const uint8_t* p = bytes + (static_cast<std::size_t>(y) * width + x) * 4;
            // The byte order is the server's, which may differ from this machine's. The pixel
            // 0x112233 arrives as 33 22 11 00 with the low byte first, or as 00 11 22 33
            // otherwise. The unused byte is ignored and replaced by full opacity.
            uint32_t value = lsbFirst ? (p[0] | p[1] << 8 | p[2] << 16) : (p[3] | p[2] << 8 | p[1] << 16);
            pixels.setPixel(x, y, 0xFF000000u | value);
        }
    }
    if (std::optional<QRgb> colour = dominantStripColour(pixels, docked)) {
        reading.colour = QColor::fromRgb(*colour);
    }
    return reading;
}

} // namespace framewell
