// The text rules every reader of outside text shares.
#include "text/UnicodeText.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

const std::string r = "\uFFFD";

TEST(UnicodeText, PrintableReplacesWhatBreaksOrReordersALine) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // Malformed bytes count one by one: \xff, \xc0 and \xaf give three marks and the NUL a fourth.
    // A well-formed control counts once though it takes two bytes, so \xc2\x85 gives a single
    // mark.
    const Case cases[] = {
        {"a\nb\rc\td", "a" + r + "b" + r + "c" + r + "d"},
        {"\x1b[2J\x7f\xc2\x85\xc2\x9b", r + "[2J" + r + r + r},
        {"line\u2028para\u2029", "line" + r + "para" + r},
        // Embeddings, overrides and isolates reorder what follows them; the marks of no width do not.
        {"\u202a\u202b\u202c\u202d\u202e|\u2066\u2067\u2068\u2069", r + r + r + r + r + "|" + r + r + r + r},
        {"\u200e\u200f\u061c", "\u200e\u200f\u061c"},
        {"\xff\xc0\xaf" + std::string(1, '\0'), r + r + r + r},
        {"Zoom \u00e9\u2014\u00a0\u2318", "Zoom \u00e9\u2014\u00a0\u2318"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::printable(c.text), c.shown) << c.text;
    }
}

TEST(UnicodeText, BlankIsEverySpaceControlAndCharacterThatShowsNothing) {
    // The NUL is added through std::string(1, '\0') because a plain literal turned into a string
    // would end at it.
    for (const std::string& blank : std::initializer_list<std::string>{
             "", " \t\n\r\v\f", "\u0085\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000",
             "\u200b\u200c\u200d\u2060\ufeff\u00ad\u180e", "\u115f\u1160\u3164\uffa0\ufe0f",
             std::string(1, '\0') + "\x01\x7f\xc2\x9f", "\u202e\u2066"}) {
        EXPECT_TRUE(text::isBlank(blank)) << blank;
        // Blank text must give no name at all, not an empty one.
        EXPECT_EQ(text::outsideName(blank), std::nullopt) << blank;
    }
    // One visible character is enough, so the A after a zero width space counts. A byte that is
    // not valid UTF-8 counts as visible too.
    for (const std::string& shown :
         std::initializer_list<std::string>{"x", " . ", "\u200bA", "\xff", "\uFFFD", "\u3000\u4e00"}) {
        EXPECT_FALSE(text::isBlank(shown)) << shown;
    }
    // The outer spaces stay; only the newline is replaced.
    EXPECT_EQ(text::outsideName(" OBS\nStudio "), " OBS" + r + "Studio ");
}

// Where no locale's rules can be had, names still sort as a reader expects: by letter, whatever the case,
// with the full folding (ß as ss) beyond ASCII.
TEST(UnicodeText, CompareCaselessSetsCaseAside) {
    EXPECT_LT(text::compareCaseless("vokoscreenNG", "Zoom"), 0);
    EXPECT_GT(text::compareCaseless("Zoom", "anydesk"), 0);
    EXPECT_EQ(text::compareCaseless("OBS Studio", "obs studio"), 0);
    EXPECT_EQ(text::compareCaseless("STRASSE", "Stra\u00DFe"), 0);
    EXPECT_LT(text::compareCaseless("\u00C9clair", "\u00E9tude"), 0);
}

} // namespace
} // namespace framewell
