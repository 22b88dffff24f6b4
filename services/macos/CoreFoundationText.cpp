/*
 * Converts whole strings between UTF-8 and CoreFoundation, giving nothing where a text cannot be
 * carried over completely.
 */
#include "CoreFoundationText.h"

#include <algorithm>

namespace framewell {

Owned<CFStringRef> CoreFoundationText::string(std::string_view utf8) {
    return Owned<CFStringRef>(CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(utf8.data()),
                                                      static_cast<CFIndex>(utf8.size()),
                                                      kCFStringEncodingUTF8, false));
}

std::optional<std::string> CoreFoundationText::utf8(CFStringRef string, std::size_t maxBytes) {
    if (string == nullptr) {
        return std::nullopt;
    }
    const CFIndex length = CFStringGetLength(string);
    // The worst case for this many UTF-16 units, not the real size; a negative answer means that
    // it cannot be expressed.
    const CFIndex most = CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8);
    if (most < 0) {
        return std::nullopt;
    }
    // The buffer is cut to `maxBytes` and later shrunk to what was used. With a limit of 2, "abc"
    // converts 2 of 3 units and is refused, not shortened.
    std::string bytes(std::min(static_cast<std::size_t>(most), maxBytes), '\0');
    CFIndex used = 0;
    // A loss byte of 0 converts nothing that UTF-8 cannot hold; a string that does not fit stops short.
    const CFIndex converted =
        CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false,
                         reinterpret_cast<UInt8*>(bytes.data()), static_cast<CFIndex>(bytes.size()), &used);
    if (converted != length) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(used));
    return bytes;
}

} // namespace framewell
