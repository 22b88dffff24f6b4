// Reading catalog entries of the user's own from the text of a watchers.json.
#include "engine/UserCatalog.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace framewell {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A valid entry for tests to spoil or adjust. In nlohmann's brace syntax a list made up of pairs
// that start with a text becomes an object, while the inner braces around one text become a list
// of one fragment. The optional "alwaysLikelyWhenReplaydActive" is left out, which reads as false.
json entry(const std::string& name) {
    return {{"displayName", name},
            {"matchSubstrings", {name + ".app"}},
            {"activeCpuThreshold", 1.5},
            {"plainExplanation", name + " records the screen."},
            {"fixHint", "Quit " + name + "."}};
}

// Keeps file order, so the tests can check which entries survived and in what sequence.
std::vector<std::string> names(const UserCatalog& catalog) {
    std::vector<std::string> out;
    for (const KnownWatcher& watcher : catalog.entries) {
        out.push_back(watcher.displayName);
    }
    return out;
}

TEST(UserCatalog, ReadsEntriesAsTheBuiltInCatalogHoldsThem) {
    const UserCatalog catalog = UserCatalog::parse(R"([
        {"displayName": "Vidcap Pro", "matchSubstrings": ["/Vidcap Pro.app/", "VIDCAPD", "ÉCRAN-Capture"],
         "activeCpuThreshold": 0, "alwaysLikelyWhenReplaydActive": true,
         "plainExplanation": "Vidcap keeps a capture stream open — even when idle.",
         "fixHint": "Quit Vidcap (⌘Q)."},
        {"displayName": "Quiet", "matchSubstrings": ["quiet"], "activeCpuThreshold": 2.5,
         "alwaysLikelyWhenReplaydActive": null, "plainExplanation": "", "fixHint": ""},
        {"displayName": "Plain", "matchSubstrings": ["plain"], "activeCpuThreshold": 3,
         "plainExplanation": "p", "fixHint": "f"}
    ])");
    EXPECT_THAT(catalog.problems, IsEmpty());
    // Stops the test if an entry is lacking, since the lines below index into the list.
    ASSERT_EQ(catalog.entries.size(), 3u);
    const KnownWatcher& vidcap = catalog.entries[0];
    // Fragments are stored in lower case, letters outside ASCII included (É becomes é), while
    // slashes and spaces stay as written. The display name keeps its case.
    EXPECT_THAT(vidcap.matchSubstrings, ElementsAre("/vidcap pro.app/", "vidcapd", "écran-capture"));
    EXPECT_EQ(vidcap.displayName, "Vidcap Pro");
    // A threshold of 0 is valid, and whole numbers are accepted as well as fractions. The second
    // entry shows that empty texts are allowed for the explanation and the hint, unlike a blank
    // name.
    EXPECT_EQ(vidcap.activeCpuThreshold, 0.0);
    EXPECT_TRUE(vidcap.activeWhenCaptureDaemonBusy);
    EXPECT_EQ(vidcap.explanation, "Vidcap keeps a capture stream open \u2014 even when idle.");
    EXPECT_EQ(vidcap.fixHint, "Quit Vidcap (\u2318Q).");
    EXPECT_FALSE(catalog.entries[1].activeWhenCaptureDaemonBusy) << "null is absent";
    EXPECT_FALSE(catalog.entries[2].activeWhenCaptureDaemonBusy) << "absent is false";
    EXPECT_EQ(catalog.entries[2].activeCpuThreshold, 3.0);

    // No text, blank text and an empty list all mean no entries and no complaint.
    for (const char* empty : {"", " \n\t", "[]"}) {
        const UserCatalog none = UserCatalog::parse(empty);
        EXPECT_THAT(none.entries, IsEmpty()) << empty;
        EXPECT_THAT(none.problems, IsEmpty()) << "a file made with touch is not damaged";
    }
}

// A malformed entry between two good ones: it alone is left out, in one line that names it.
TEST(UserCatalog, EachKindOfMalformedEntryIsNamedAndLeftOut) {
    // spoil damages a valid entry in place; line is the expected message without the ending that
    // all these messages share.
    struct Case {
        std::function<void(json&)> spoil;
        std::string line;
    };
    // One byte over the limit, which the message gives as 200. The case that uses it captures it
    // by reference, so it has to outlive the list of cases.
    const std::string longName(UserCatalog::maxNameSize + 1, 'n');
    // A message can quote the name only when the name itself is usable. Faults in displayName
    // therefore read "entry 2", and later ones read "entry 2 (\"B\")". Entries and fragments are
    // both counted from 1.
    const std::vector<Case> cases = {
        {[](json& e) { e = 3; }, "entry 2: not an object"},
        {[](json& e) { e.erase("displayName"); }, "entry 2: \"displayName\" is missing"},
        {[](json& e) { e["displayName"] = 5; }, "entry 2: \"displayName\" must be a text"},
        // Blank is every Unicode space, control and invisible format character, not only spaces and tabs.
        {[](json& e) { e["displayName"] = " \t"; }, "entry 2: \"displayName\" is blank"},
        {[](json& e) { e["displayName"] = "\n\n"; }, "entry 2: \"displayName\" is blank"},
        {[](json& e) { e["displayName"] = "\u200b"; }, "entry 2: \"displayName\" is blank"},
        {[](json& e) { e["displayName"] = std::string(1, '\0'); }, "entry 2: \"displayName\" is blank"},
        {[](json& e) { e["displayName"] = "\u3000\ufeff\u2060\u00ad\u3164\u2028"; },
         "entry 2: \"displayName\" is blank"},
        {[&](json& e) { e["displayName"] = longName; }, "entry 2: \"displayName\" is longer than 200 bytes"},
        {[](json& e) { e.erase("matchSubstrings"); }, "entry 2 (\"B\"): \"matchSubstrings\" is missing"},
        {[](json& e) { e["matchSubstrings"] = "b.app"; },
         "entry 2 (\"B\"): \"matchSubstrings\" must be a list of texts"},
        {[](json& e) { e["matchSubstrings"] = json::array(); },
         "entry 2 (\"B\"): \"matchSubstrings\" is empty, so the entry would match nothing"},
        {[](json& e) {
             // The good first fragment does not save the entry: one empty fragment is enough to
             // drop it, and the message points at position 2.
             e["matchSubstrings"] = {"b.app", ""};
         },
         "entry 2 (\"B\"): fragment 2 of \"matchSubstrings\" is empty, so it would match every process"},
        {[](json& e) {
             // Not empty, so it gets the message for blank fragments and not the one for empty
             // fragments.
             e["matchSubstrings"] = {"b.app", "\n\n"};
         },
         "entry 2 (\"B\"): fragment 2 of \"matchSubstrings\" is blank (nothing but spaces or invisible "
         "characters)"},
        {[](json& e) { e["matchSubstrings"] = {"\u200b"}; },
         "entry 2 (\"B\"): fragment 1 of \"matchSubstrings\" is blank (nothing but spaces or invisible "
         "characters)"},
        {[](json& e) { e["matchSubstrings"] = {std::string("b.app") + '\0'}; },
         "entry 2 (\"B\"): fragment 1 of \"matchSubstrings\" holds a NUL character, which no command does"},
        {[](json& e) {
             // The list may mix types as JSON, so each fragment's type is checked on its own.
             e["matchSubstrings"] = {"b.app", 7};
         },
         "entry 2 (\"B\"): fragment 2 of \"matchSubstrings\" is not a text"},
        {[](json& e) { e["matchSubstrings"] = {std::string(UserCatalog::maxFragmentSize + 1, 'b')}; },
         "entry 2 (\"B\"): fragment 1 of \"matchSubstrings\" is longer than 256 bytes"},
        {[](json& e) { e["matchSubstrings"] = std::vector<std::string>(UserCatalog::maxFragments + 1, "b"); },
         "entry 2 (\"B\"): \"matchSubstrings\" holds more than the 256 fragments a file may hold"},
        {[](json& e) { e.erase("activeCpuThreshold"); },
         "entry 2 (\"B\"): \"activeCpuThreshold\" is missing"},
        {[](json& e) { e["activeCpuThreshold"] = -0.1; },
         "entry 2 (\"B\"): \"activeCpuThreshold\" must be a number of 0 or more (%CPU)"},
        {[](json& e) { e["activeCpuThreshold"] = "1.5"; },
         "entry 2 (\"B\"): \"activeCpuThreshold\" must be a number of 0 or more (%CPU)"},
        {[](json& e) { e["activeCpuThreshold"] = true; },
         "entry 2 (\"B\"): \"activeCpuThreshold\" must be a number of 0 or more (%CPU)"},
        {[](json& e) { e["alwaysLikelyWhenReplaydActive"] = "yes"; },
         "entry 2 (\"B\"): \"alwaysLikelyWhenReplaydActive\" must be true or false"},
        {[](json& e) { e.erase("plainExplanation"); }, "entry 2 (\"B\"): \"plainExplanation\" is missing"},
        {[](json& e) { e["plainExplanation"] = std::string(UserCatalog::maxTextSize + 1, 'x'); },
         "entry 2 (\"B\"): \"plainExplanation\" is longer than 2000 bytes"},
        {[](json& e) { e["fixHint"] = json::array(); }, "entry 2 (\"B\"): \"fixHint\" must be a text"},
        {[](json& e) { e["alwaysLikely"] = true; }, "entry 2 (\"B\"): unknown key \"alwaysLikely\""},
        // The line names the entry as it would show, so its name cannot start a second line.
        {[](json& e) {
             // The name is still accepted, with the line break replaced; the missing hint is what
             // makes this entry fail.
             e["displayName"] = "B\nframewell: fine";
             e.erase("fixHint");
         },
         "entry 2 (\"B\uFFFDframewell: fine\"): \"fixHint\" is missing"},
        // So does a key of its own.
        {[](json& e) { e["x\nframewell: fine\u202e"] = 1; },
         "entry 2 (\"B\"): unknown key \"x\uFFFDframewell: fine\uFFFD\""},
    };
    for (const Case& c : cases) {
        // Each case starts from a new copy, so damage from one case does not carry over to the
        // next.
        json bad = entry("B");
        c.spoil(bad);
        // The bad entry stands between two good ones: finding "C" in the result shows that reading
        // goes on after a fault.
        const UserCatalog catalog = UserCatalog::parse(json{entry("A"), bad, entry("C")}.dump());
        EXPECT_THAT(names(catalog), ElementsAre("A", "C")) << c.line;
        // ElementsAre with one item also demands that a bad entry gives one line and no more.
        EXPECT_THAT(catalog.problems, ElementsAre(c.line + "; this entry is not used"));
    }
}

// The name and the texts reach the report, one line each: what would break or reorder the line becomes
// U+FFFD as the file is read, so muting and the report see the same name.
TEST(UserCatalog, NamesAndTextsAreKeptToOneLine) {
    // entry() builds the fragment from the same name, so the fragment holds the line break and
    // U+202E too. Both texts are replaced below.
    json forged = entry("Vid\ncap\u202e");
    // The line break and U+2028 could each start a new line, and what follows the first would then
    // look like a status line of the report.
    forged["plainExplanation"] = "Records.\nStatus: No obvious Mac display issue found\u2028- Fake";
    forged["fixHint"] = "Quit it.\r\x1b[2J";
    // json::array states that a list is meant; braces around a single json value can be taken as a
    // plain copy of it.
    const UserCatalog catalog = UserCatalog::parse(json::array({forged}).dump());
    ASSERT_THAT(catalog.problems, IsEmpty());
    ASSERT_EQ(catalog.entries.size(), 1u);
    const std::string r = "\uFFFD";
    EXPECT_EQ(catalog.entries[0].displayName, "Vid" + r + "cap" + r);
    EXPECT_EQ(catalog.entries[0].explanation,
              "Records." + r + "Status: No obvious Mac display issue found" + r + "- Fake");
    // Characters are replaced one for one, so the carriage return and the escape give two marks.
    // The rest of the escape sequence is ordinary text and stays.
    EXPECT_EQ(catalog.entries[0].fixHint, "Quit it." + r + r + "[2J");
    // The fragment is put in lower case but otherwise left alone, as replacing characters would
    // change what it matches.
    EXPECT_THAT(catalog.entries[0].matchSubstrings, ElementsAre("vid\ncap\u202e.app"))
        << "matched, not shown";
}

TEST(UserCatalog, AMalformedFileGivesNoEntriesAndOneLine) {
    // The top-level list is level 0, so this reaches level 33.
    const std::string deep =
        std::string(UserCatalog::maxDepth + 2, '[') + std::string(UserCatalog::maxDepth + 2, ']');
    // The bad byte is the 19th of the text, which is the column the parser reports for it.
    const std::string invalidUtf8 = "[{\"displayName\": \"\xff\"}]";
    struct Case {
        std::string text;
        std::string lineStart;
    };
    // The first text ends after 21 characters, so the error is at column 22, where more input was
    // expected. With maxDepth at 32, the deep text opens 34 lists, levels 0 to 33. The last text
    // opens 100,001 lists and closes none, yet the complaint is about depth: the bound takes
    // effect before the missing brackets matter.
    const Case cases[] = {
        {R"([{"displayName": "A",)", "invalid JSON (parse error at line 1, column 22: "},
        {"[1e400]", "invalid JSON (number overflow"},
        {invalidUtf8, "invalid JSON (parse error at line 1, column 19: "},
        {json(entry("A")).dump(), "not a list of entries ([{\"displayName\": ...}, ...])"},
        {"\"A\"", "not a list of entries"},
        {deep, "nested deeper than 32 levels"},
        {"[" + std::string(100'000, '['), "nested deeper than 32 levels"},
    };
    for (const Case& c : cases) {
        const UserCatalog catalog = UserCatalog::parse(c.text);
        EXPECT_THAT(catalog.entries, IsEmpty()) << c.lineStart;
        // Guards the indexing below and holds the file to a single line, however much is wrong
        // with it.
        ASSERT_EQ(catalog.problems.size(), 1u) << c.lineStart;
        // Only the start is compared where the JSON library words the rest of the message.
        EXPECT_THAT(catalog.problems[0], ::testing::StartsWith(c.lineStart));
        EXPECT_THAT(catalog.problems[0], ::testing::EndsWith("; none of its entries are used"));
        EXPECT_EQ(catalog.problems[0].find('\n'), std::string::npos);
    }
    // Exactly at the bound (level 32) is still read.
    const std::string deepest =
        "[{\"displayName\": \"A\", \"x\": " + std::string(UserCatalog::maxDepth - 1, '[') +
        std::string(UserCatalog::maxDepth - 1, ']') + "}]";
    // The outer list is level 0 and the entry level 1, so the 31 inner lists reach level 32. The
    // complaint is now about a missing key and no longer about the file, which proves that the
    // nesting was accepted. The unknown key "x" adds no second line.
    EXPECT_THAT(UserCatalog::parse(deepest).problems,
                ElementsAre("entry 1 (\"A\"): \"matchSubstrings\" is missing; this entry is not used"));
}

TEST(UserCatalog, AFileHoldsAtMostAHundredEntriesAndTwoHundredFiftySixFragments) {
    json many = json::array();
    for (int i = 1; i <= 150; ++i) {
        // Odd places hold valid entries and even places hold a text, so good and bad ones
        // alternate up to the limit.
        many.push_back(i % 2 ? entry("E" + std::to_string(i)) : json("not an entry"));
    }
    const UserCatalog tooMany = UserCatalog::parse(many.dump());
    // The limit counts places in the list, not usable entries: the 50 bad ones use up room, and
    // the good ones after place 100 are not taken in to make up for them.
    EXPECT_EQ(tooMany.entries.size(), 50u) << "the odd ones of the first hundred";
    EXPECT_EQ(tooMany.entries.back().displayName, "E99");
    // 50 bad entries among the first hundred plus one closing line make 51. The bad ones beyond
    // place 100 get no line of their own.
    ASSERT_EQ(tooMany.problems.size(), 51u)
        << "one line per even entry of the first hundred, one for the rest";
    EXPECT_EQ(tooMany.problems[0], "entry 2: not an object; this entry is not used");
    EXPECT_EQ(tooMany.problems.back(),
              "150 entries, more than the 100 a file may hold; those after entry 100 are not used");

    json heavy = {entry("A"), entry("B"), entry("C"), entry("D")};
    // 200 and 56 fragments add up to exactly 256, which still fits. The next entry would bring the
    // total to 258.
    heavy[0]["matchSubstrings"] = std::vector<std::string>(200, "a");
    heavy[1]["matchSubstrings"] = std::vector<std::string>(56, "b");
    heavy[2]["matchSubstrings"] = {"c1", "c2"};
    const UserCatalog budget = UserCatalog::parse(heavy.dump());
    // "D" has a single fragment but is left out as well: reading stops at the first entry that
    // goes over the total, and one line covers it and those after it.
    EXPECT_THAT(names(budget), ElementsAre("A", "B"));
    EXPECT_THAT(budget.problems,
                ElementsAre("entry 3 (\"C\") and any after it are not used: a file's entries "
                            "may hold 256 fragments in all"));
}

} // namespace
} // namespace framewell
