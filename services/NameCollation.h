#pragma once

#include <functional>
#include <string_view>

namespace framewell {

// The order in which a person reading the user's language lists names (of apps): letters first, their
// case and accents deciding only between names otherwise alike, numbers by their value ("App 2" before
// "App 10"), as the locale's rules say (the locale of LC_ALL, else LC_COLLATE, else LANG). Any thread.
class NameCollation {
public:
    // Negative when `a` goes before `b`, positive when after, 0 when the rules tell them apart no further.
    using Compare = std::function<int(std::string_view a, std::string_view b)>;

    virtual ~NameCollation() = default;
    // A comparison in the locale as it is now, for the sorts of one thread. Never empty: where the locale's
    // rules cannot be had, it orders as text::compareCaseless does.
    virtual Compare comparison() const = 0;
};

} // namespace framewell
