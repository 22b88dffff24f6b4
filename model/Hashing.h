#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace framewell {

// Feeds one value into a running hash, in the boost::hash_combine manner. Optionals go in as a
// present/absent flag followed by the value when present, so "absent" and "present and empty" differ.
template <typename T> void hashInto(std::size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <typename T> void hashInto(std::size_t& seed, const std::optional<T>& value) {
    hashInto(seed, value.has_value());
    if (value) {
        hashInto(seed, *value);
    }
}

} // namespace framewell
