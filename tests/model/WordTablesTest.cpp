#include "model/WordTables.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

// A words table of three texts; {} is a text a table does not give.
struct Words {
    std::string_view a;
    std::string_view b;
    std::string_view c;
};
using Tables = WordTables<Words, 3>;
constexpr Tables::Fields fields{&Words::a, &Words::b, &Words::c};
constexpr std::size_t none = Tables::none;

// What guards the real tables' asserts: each way of writing a text twice, or not at all, is told by its
// field, and tables that keep the rules merge into every platform's whole table.
TEST(WordTables, TellTheFirstFieldWrittenTwiceOrNotAtAll) {
    struct Case {
        const char* what;
        Words shared, mac, onLinux;
        std::size_t sharedAndOwn, alike, missing;
    };
    const Case cases[] = {
        {"each text once", {"s", {}, {}}, {{}, "m", "mc"}, {{}, "l", "lc"}, none, none, none},
        {"a platform repeats a shared text", {"s", {}, {}}, {"s", "m", "mc"}, {{}, "l", "lc"}, 0, none, none},
        {"a platform's own text for a shared one",
         {"s", {}, {}},
         {{}, "m", "mc"},
         {"t", "l", "lc"},
         0,
         none,
         none},
        {"two platforms alike", {"s", {}, {}}, {{}, "x", "mc"}, {{}, "x", "lc"}, none, 1, none},
        {"a platform without a text", {"s", {}, {}}, {{}, "m", {}}, {{}, "l", "lc"}, none, none, 2},
        {"an empty text is a text", {"s", {}, {}}, {{}, "m", ""}, {{}, "l", "lc"}, none, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Tables tables{
            .fields = fields, .shared = c.shared, .own = {.mac = c.mac, .linuxDesktop = c.onLinux}};
        EXPECT_EQ(tables.firstListedTwice(), none);
        EXPECT_EQ(tables.firstSharedAndOwn(), c.sharedAndOwn);
        EXPECT_EQ(tables.firstAlike(), c.alike);
        EXPECT_EQ(tables.firstMissing(), c.missing);
    }

    constexpr Tables kept{.fields = fields,
                          .shared = {"s", {}, {}},
                          .own = {.mac = {{}, "m", ""}, .linuxDesktop = {{}, "l", "lc"}}};
    constexpr PerPlatform<Words> merged = kept.merged();
    for (auto [platform, expected] : {std::pair{Platform::mac, Words{"s", "m", ""}},
                                      std::pair{Platform::linuxDesktop, Words{"s", "l", "lc"}}}) {
        EXPECT_EQ(merged[platform].a, expected.a);
        EXPECT_EQ(merged[platform].b, expected.b);
        EXPECT_EQ(merged[platform].c, expected.c);
        EXPECT_NE(merged[platform].c.data(), nullptr) << "an empty text stays given";
    }

    const Tables twice{.fields = {&Words::a, &Words::b, &Words::a}, .shared = {"s", "t", "u"}, .own = {}};
    EXPECT_EQ(twice.firstListedTwice(), 2u);
}

} // namespace
} // namespace framewell
