#pragma once

#include "services/linux/x11/XcbReply.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace framewell::xcbreplies {

// The reply to `cookie`, or nothing. Asking with an error pointer makes an error (a window that went away
// meanwhile) come back here instead of in the event queue, where the toolkit would log it.
template <typename Reply, typename Cookie, typename Fetch>
XcbReply<Reply> answer(xcb_connection_t* c, Cookie cookie, Fetch fetch) {
    xcb_generic_error_t* error = nullptr;
    XcbReply<Reply> reply(fetch(c, cookie, &error));
    std::free(error);
    return reply;
}

inline XcbReply<xcb_get_property_reply_t> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                                   xcb_atom_t type, uint32_t longs) {
    return answer<xcb_get_property_reply_t>(c, xcb_get_property(c, 0, window, name, type, 0, longs),
                                            xcb_get_property_reply);
}

// The first 32-bit value of a property reply, or 0.
inline uint32_t firstValue(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply) < 4) {
        return 0;
    }
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply));
}

inline xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto reply = answer<xcb_intern_atom_reply_t>(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), xcb_intern_atom_reply);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

inline bool viewable(const xcb_get_window_attributes_reply_t* attributes) {
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
           attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
}

} // namespace framewell::xcbreplies
