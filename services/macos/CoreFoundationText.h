#pragma once

#include "AppleFrameworks.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace framewell {

// A CoreFoundation object of the Create or Copy rule, released when this goes.
template <class Ref> class Owned {
public:
    Owned() = default;
    explicit Owned(Ref ref) : ref_(ref) {}
    Owned(Owned&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}
    Owned& operator=(Owned&& other) noexcept {
        std::swap(ref_, other.ref_);
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() {
        if (ref_ != nullptr) {
            CFRelease(ref_);
        }
    }
    Ref get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    Ref ref_ = nullptr;
};

// Texts between UTF-8 and CoreFoundation's UTF-16.
class CoreFoundationText {
public:
    // Nothing for bytes that are not UTF-8.
    static Owned<CFStringRef> string(std::string_view utf8);
    // Nothing for a string that is not Unicode (a lone surrogate) or longer than `maxBytes` in UTF-8.
    static std::optional<std::string> utf8(CFStringRef string, std::size_t maxBytes = 1 << 20);
};

} // namespace framewell
