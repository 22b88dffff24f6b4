#pragma once

#include <cstdlib>
#include <memory>

namespace framewell {

// Owns one reply (or error) that XCB allocated with malloc. Header-only: the toolkit's side of the Linux
// backend (services/qt/linux), which talks to the X server over Qt's own connection, uses it without
// linking the scan's backend.
template <typename T> struct XcbFree {
    void operator()(T* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree<T>>;

} // namespace framewell
