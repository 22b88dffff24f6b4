/*
 * Checks the plain records that a scan hands on: how severities order, which fields take part in
 * equality, and how file URLs are built and read back. One fully filled finding is the base, and
 * the tests change copies of it. URLs come as optionals, so a refused text or path shows as
 * nullopt.
 */
#include "model/CulpritFinding.h"
#include "model/DisplayIssue.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

CulpritFinding obsFinding() {
    return CulpritFinding{
        .id = "OBS Studio-812",
        .name = "OBS Studio",
        .processName = "OBS",
        .pid = 812,
        .bundleId = "com.obsproject.obs-studio",
        .appURL = FileUrl::fromPath("/Applications/OBS.app"),
        .cpuPercent = 14.2,
        .uptime = "1h 5m",
        .severity = WatchSeverity::watch,
        .headline = "Check sharing status",
        .plainExplanation = "explanation",
        .fixHint = "hint",
        .canQuit = true,
    };
}

TEST(WatchSeverity, OrderFollowsRawValues) {
    EXPECT_LT(WatchSeverity::clear, WatchSeverity::blocking);
    EXPECT_FALSE(WatchSeverity::watch < WatchSeverity::watch);
    EXPECT_GE(WatchSeverity::blocking, WatchSeverity::blocking);
    EXPECT_GT(WatchSeverity::watch, WatchSeverity::clear);
}

TEST(CulpritFinding, EqualityCoversEveryField) {
    const CulpritFinding base = obsFinding();
    EXPECT_EQ(base, obsFinding());

    // Thirteen copies for the thirteen fields set in obsFinding(), each changed in one field only.
    // A new field needs a larger count and a change of its own, or a comparison that leaves it out
    // goes unnoticed.
    std::vector<CulpritFinding> variants(13, base);
    variants[0].id = "OBS Studio-813";
    variants[1].name = "OBS";
    variants[2].processName = "obs";
    variants[3].pid = std::nullopt;
    variants[4].bundleId = std::nullopt;
    variants[5].appURL = FileUrl::fromPath("/Applications/OBS 2.app");
    variants[6].cpuPercent = 14.3;
    variants[7].uptime = "1h 6m";
    variants[8].severity = WatchSeverity::clear;
    variants[9].headline = "Open";
    variants[10].plainExplanation = "other";
    variants[11].fixHint = "other";
    variants[12].canQuit = false;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        EXPECT_NE(variants[i], base) << "field " << i + 1;
    }
}

TEST(CulpritFinding, AbsentAndEmptyOptionalsDiffer) {
    CulpritFinding absent = obsFinding();
    absent.bundleId = std::nullopt;
    CulpritFinding empty = obsFinding();
    empty.bundleId = "";
    EXPECT_NE(absent, empty);
}

TEST(DisplayIssue, SameIdDifferentDetailIsUnequal) {
    DisplayIssue a{.id = "display-mirror", .title = "t", .detail = "one", .severity = WatchSeverity::blocking};
    DisplayIssue b = a;
    b.detail = "two";
    EXPECT_NE(a, b);
}

TEST(FileUrl, PathsWithSpacesAndNonAsciiRoundTrip) {
    auto url = FileUrl::fromPath("/Applications/Screen Studio.app/Contents/Ärger%.app");
    // The optional is dereferenced below, so an absent value has to end the test here.
    ASSERT_TRUE(url);
    // Escaping works on UTF-8 bytes: Ä is C3 84 and becomes %C3%84, the space becomes %20 and the
    // percent sign %25, while the slashes stay.
    EXPECT_EQ(url->toString(), "file:///Applications/Screen%20Studio.app/Contents/%C3%84rger%25.app");
    EXPECT_EQ(FileUrl::fromString(url->toString()), url);
    EXPECT_EQ(FileUrl::fromString("file://localhost/tmp/x")->path(), "/tmp/x");
}

TEST(FileUrl, RejectsWhatIsNotAnAbsoluteFileUrl) {
    // Besides other schemes and missing paths, this refuses an escape cut short, one without hex
    // digits, and one that decodes to a NUL byte.
    for (const char* text : {"", "/tmp/x", "http://host/x", "file://", "file:relative", "file:///a%2", "file:///a%zz",
                             "file:///a%00b"}) {
        EXPECT_EQ(FileUrl::fromString(text), std::nullopt) << text;
    }
    EXPECT_EQ(FileUrl::fromPath("relative/path"), std::nullopt);
}

} // namespace
} // namespace framewell
