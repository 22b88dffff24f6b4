#pragma once

#include "Platform.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace framewell {

// A words table (DiagnosisWords, InterfaceWords) written once for all platforms: one table of the texts
// that every platform shares, and one per platform of the texts that differ. Each is a `Words`, a struct
// of std::string_view fields listed by member pointers in `fields`; a field that a table's initializer
// leaves out gives no text (its data() is null, while the literal "" would be an empty text).
//
// Each text is written once when a text is either shared (in the shared table and in no platform's) or
// each platform's own (in every platform's table, and never the same text in two of them). The checks
// tell the first field that breaks this, as its index in `fields`, or `none`; EachTextOnce, below,
// asserts them for a table.
template <class Words, std::size_t N> struct WordTables {
    using Fields = std::array<std::string_view Words::*, N>;
    static constexpr std::size_t none = N;

    Fields fields;
    Words shared;
    PerPlatform<Words> own;

    // Every platform's table: the shared texts, with its own laid over them.
    constexpr PerPlatform<Words> merged() const {
        return PerPlatform<Words>::from([this](Platform platform) {
            Words words = shared;
            for (std::string_view Words::*field : fields) {
                if (given(own[platform].*field)) {
                    words.*field = own[platform].*field;
                }
            }
            return words;
        });
    }

    // A field that `fields` lists twice (so that another is not listed: sizeof tells that all are).
    constexpr std::size_t firstListedTwice() const {
        for (std::size_t i = 0; i < N; ++i) {
            for (std::size_t j = i + 1; j < N; ++j) {
                if (fields[i] == fields[j]) {
                    return j;
                }
            }
        }
        return none;
    }

    // A field that the shared table gives and a platform's table gives as well (the same text, or one
    // that differs: then the text is not shared).
    constexpr std::size_t firstSharedAndOwn() const {
        return firstField([this](std::string_view Words::*field) {
            if (!given(shared.*field)) {
                return false;
            }
            for (Platform platform : allPlatforms) {
                if (given(own[platform].*field)) {
                    return true;
                }
            }
            return false;
        });
    }

    // A field that two platforms give as the same text: a shared text, to be written in the shared table.
    constexpr std::size_t firstAlike() const {
        return firstField([this](std::string_view Words::*field) {
            for (std::size_t i = 0; i < allPlatforms.size(); ++i) {
                for (std::size_t j = i + 1; j < allPlatforms.size(); ++j) {
                    const std::string_view a = own[allPlatforms[i]].*field;
                    const std::string_view b = own[allPlatforms[j]].*field;
                    if (given(a) && given(b) && a == b) {
                        return true;
                    }
                }
            }
            return false;
        });
    }

    // A field that a platform is left without: neither the shared table nor its own gives it.
    constexpr std::size_t firstMissing() const {
        return firstField([this](std::string_view Words::*field) {
            for (Platform platform : allPlatforms) {
                if (!given(shared.*field) && !given(own[platform].*field)) {
                    return true;
                }
            }
            return false;
        });
    }

    static constexpr bool given(std::string_view text) { return text.data() != nullptr; }

private:
    template <class Test> constexpr std::size_t firstField(Test test) const {
        for (std::size_t i = 0; i < N; ++i) {
            if (test(fields[i])) {
                return i;
            }
        }
        return none;
    }
};

// Instantiated once for each words table (`static_assert(EachTextOnce<tables>::holds)`), so that tables
// that write a text twice, or leave a platform without one, do not build. The compiler's note under a
// failed assert gives the first field at fault as its index in `fields`.
template <const auto& tables> struct EachTextOnce {
    static_assert(tables.firstListedTwice() == tables.none, "a field is listed twice in `fields`");
    static_assert(tables.firstSharedAndOwn() == tables.none,
                  "a text of the shared table is given again by a platform's table");
    static_assert(tables.firstAlike() == tables.none,
                  "two platforms give the same text: it belongs in the shared table");
    static_assert(tables.firstMissing() == tables.none, "a platform is left without a text");
    static constexpr bool holds = true;
};

} // namespace framewell
