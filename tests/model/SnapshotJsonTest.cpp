/*
 * Checks the JSON form of a snapshot by writing it, parsing it back and comparing key by key with
 * the records it came from. One fixture fills the optional fields and another leaves them absent,
 * so that both a value and a null are seen for each. Key counts guard against additions that no
 * comparison would notice. The last test reads the raw text before parsing, because a parser would
 * hide whether control characters had been escaped.
 */
#include "model/SnapshotJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace framewell {
namespace {

using nlohmann::json;

// Has a value for each optional field, a path with a space and a final slash, and texts outside
// ASCII, so the finding tests both the URL's escapes and UTF-8.
CulpritFinding obs() {
    return CulpritFinding{
        .id = "OBS Studio-812",
        .name = "OBS Studio",
        .processName = "obs",
        .pid = 812,
        .bundleId = "com.obsproject.obs-studio",
        .appURL = FileUrl::fromPath("/Applications/OBS Studio.app/"),
        .cpuPercent = 12.34,
        .uptime = "1h 5m",
        .severity = WatchSeverity::watch,
        .headline = "Check sharing status",
        .plainExplanation = "OBS keeps macOS Display Capture alive \u2014 even when you are not recording.",
        .fixHint = "Quit OBS (\u2318Q).",
        .canQuit = true,
    };
}

// The counterpart of obs(): pid, bundleId and appURL are absent and must come out as null, while
// the empty uptime must stay an empty string.
CulpritFinding bareProcess() {
    return CulpritFinding{
        .id = "Remote Desktop App-90",
        .name = "Remote Desktop App",
        .processName = "rustdesk",
        .pid = std::nullopt,
        .bundleId = std::nullopt,
        .appURL = std::nullopt,
        .cpuPercent = 0,
        .uptime = "",
        .severity = WatchSeverity::clear,
        .headline = "Open",
        .plainExplanation = "An active remote desktop session can interrupt protected video.",
        .fixHint = "Disconnect.",
        .canQuit = false,
    };
}

DiagnosticSnapshot everything() {
    // 2026-12-19 06:43:07.900 UTC: the fraction is dropped, never rounded up.
    const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797662587900));
    // The fields not named here, such as the platform and the state of the display checks, take
    // their defaults; the test below expects "macos" and "read" for them.
    return DiagnosticSnapshot{
        .checkedAt = when,
        .overall = WatchSeverity::blocking,
        .captureDaemonBusy = true,
        .captureDaemonCpu = 0.35,
        .activeFindings = {obs()},
        .standbyFindings = {bareProcess()},
        .displayIssues = {DisplayIssue{.id = "display-mirror",
                                       .title = "Display Mirroring is turned on",
                                       .detail = "Mirroring your screen often breaks HDCP.",
                                       .severity = WatchSeverity::blocking}},
        .processTable = ProcessTableState::read,
    };
}

void expectFinding(const json& j, const CulpritFinding& f) {
    EXPECT_EQ(j.at("id"), f.id);
    EXPECT_EQ(j.at("name"), f.name);
    EXPECT_EQ(j.at("processName"), f.processName);
    // An absent optional must be written as an explicit null. Leaving the key out would make at()
    // throw.
    EXPECT_EQ(j.at("pid"), f.pid ? json(*f.pid) : json(nullptr));
    EXPECT_EQ(j.at("bundleId"), f.bundleId ? json(*f.bundleId) : json(nullptr));
    EXPECT_EQ(j.at("appURL"), f.appURL ? json(f.appURL->toString()) : json(nullptr));
    // Compared without tolerance: the number must be written with enough digits to give the same
    // double back.
    EXPECT_EQ(j.at("cpuPercent").get<double>(), f.cpuPercent);
    EXPECT_EQ(j.at("uptime"), f.uptime);
    EXPECT_EQ(j.at("headline"), f.headline);
    EXPECT_EQ(j.at("plainExplanation"), f.plainExplanation);
    EXPECT_EQ(j.at("fixHint"), f.fixHint);
    EXPECT_EQ(j.at("canQuit"), f.canQuit);
    // Twelve keys are compared above; the thirteenth is severity, which the callers check because
    // it is written as a word.
    EXPECT_EQ(j.size(), 13u);
}

TEST(SnapshotJson, EveryFieldIsThereWithAbsentValuesAsNull) {
    const DiagnosticSnapshot s = everything();
    const json j = json::parse(snapshotJson(s));
    EXPECT_EQ(j.at("schemaVersion"), 1);
    // The fixture's time ends in 07.900 seconds, and 07 is expected.
    EXPECT_EQ(j.at("checkedAt"), "2026-12-19T06:43:07Z");
    EXPECT_EQ(j.at("overall"), "blocking");
    EXPECT_EQ(j.at("headline"), s.summaryHeadline());
    EXPECT_EQ(j.at("subtext"), s.summarySubtext());
    EXPECT_EQ(j.at("processTable"), "read");
    EXPECT_EQ(j.at("platform"), "macos");
    EXPECT_EQ(j.at("captureService"), "read");
    EXPECT_EQ(j.at("screenCasts"), nullptr) << "a Mac has no cast service";
    EXPECT_EQ(j.at("displayList"), "read");
    EXPECT_EQ(j.at("systemProfiler"), "read");
    EXPECT_EQ(j.at("replaydActive"), true);
    EXPECT_EQ(j.at("replaydCPU").get<double>(), 0.35);
    // Must come before the [0] below: j is const, and indexing an element that is not there is
    // undefined for a const json value.
    ASSERT_EQ(j.at("activeFindings").size(), 1u);
    expectFinding(j["activeFindings"][0], obs());
    EXPECT_EQ(j["activeFindings"][0]["severity"], "watch");
    EXPECT_EQ(j["activeFindings"][0]["appURL"], "file:///Applications/OBS%20Studio.app/");
    ASSERT_EQ(j.at("standbyFindings").size(), 1u);
    expectFinding(j["standbyFindings"][0], bareProcess());
    EXPECT_EQ(j["standbyFindings"][0]["severity"], "clear");
    EXPECT_EQ(j.at("displayIssues"),
              json::parse(R"([{"id": "display-mirror", "title": "Display Mirroring is turned on",
                               "detail": "Mirroring your screen often breaks HDCP.", "severity": "blocking"}])"));
    // The keys read above number sixteen, so a new key in the output fails here until a check for
    // it is added.
    EXPECT_EQ(j.size(), 16u);
}

TEST(SnapshotJson, EmptyListsAndTheStatesThatCouldNotLook) {
    DiagnosticSnapshot s = DiagnosticSnapshot::placeholder({});
    json j = json::parse(snapshotJson(s));
    // The empty argument is the clock's epoch, which gives the start of 1970.
    EXPECT_EQ(j.at("checkedAt"), "1970-01-01T00:00:00Z");
    EXPECT_EQ(j.at("processTable"), "notYetRead");
    EXPECT_EQ(j.at("displayList"), "notYetRead");
    // An empty list is written as [], not null, so a reader can loop over it without a test.
    EXPECT_EQ(j.at("activeFindings"), json::array());
    EXPECT_EQ(j.at("displayIssues"), json::array());

    s.overall = WatchSeverity::watch;
    s.processTable = ProcessTableState::unreadable;
    j = json::parse(snapshotJson(s));
    EXPECT_EQ(j.at("processTable"), "unreadable");
    EXPECT_EQ(j.at("overall"), "watch");
    EXPECT_EQ(j.at("headline"), "Could not read the list of running apps");

    // Each display check that could not run says so; one that the machine has not says that instead.
    s.processTable = ProcessTableState::read;
    s.displayList = CheckState::unreadable;
    s.systemProfiler = CheckState::unreadable;
    j = json::parse(snapshotJson(s));
    EXPECT_EQ(j.at("displayList"), "unreadable");
    EXPECT_EQ(j.at("systemProfiler"), "unreadable");
    EXPECT_EQ(j.at("headline"), "Could not check the displays");
    s.platform = Platform::linuxDesktop;
    s.captureService = CheckState::notChecked;
    // The display list is still unreadable from the step before. With the profiler no longer
    // counted as a failure, the headline narrows from the displays in general to mirroring.
    s.systemProfiler = CheckState::notApplicable;
    j = json::parse(snapshotJson(s));
    EXPECT_EQ(j.at("platform"), "linux");
    EXPECT_EQ(j.at("captureService"), "notChecked");
    EXPECT_EQ(j.at("systemProfiler"), "notApplicable");
    EXPECT_EQ(j.at("headline"), "Could not check for display mirroring");

    // A Linux machine's casts, or why they could not be read.
    s.screenCasts = ScreenCastsReading{.problem = std::nullopt,
                                       .casts = {{.appName = "OBS Studio",
                                                  .pid = 812,
                                                  .sourceName = "xdg-desktop-portal-wlr",
                                                  .source = ScreenCastSource::screen},
                                                 {.appName = "",
                                                  .pid = std::nullopt,
                                                  .sourceName = "Test video",
                                                  .source = ScreenCastSource::unidentified}}};
    // A cast without a name keeps its empty string, and one without a pid gets null; the words "an
    // app without a name" belong to the report.
    EXPECT_EQ(json::parse(snapshotJson(s)).at("screenCasts"), json::parse(R"({"problem": null, "casts": [
        {"appName": "OBS Studio", "pid": 812, "sourceName": "xdg-desktop-portal-wlr", "source": "screen"},
        {"appName": "", "pid": null, "sourceName": "Test video", "source": "unidentified"}]})"));
    s.screenCasts = ScreenCastsReading{.problem = ScreenCastsProblem::noAnswer, .casts = {}};
    // A reading that failed is still an object, with its reason and an empty list. A null in this
    // place means that the machine has no cast service.
    EXPECT_EQ(json::parse(snapshotJson(s)).at("screenCasts"),
              json::parse(R"({"problem": "noAnswer", "casts": []})"));
}

// Names come from other programs: whatever they hold, the JSON is one terminal-safe text that parses back
// to the very same name (or, for bytes that are not UTF-8, to U+FFFD in their place).
TEST(SnapshotJson, ControlCharactersAreEscapedAndTextsSurviveTheRoundTrip) {
    DiagnosticSnapshot s = everything();
    // The length, 24, is given because the text holds a NUL, at which the constructor would
    // otherwise stop. The literal is split after \x9b because the digits of "31m" would be read as
    // part of that hex escape.
    const std::string hostile = std::string("Evil\x1b[2J\x07\x00 \x7f \xc2\x9b" "31m \xc2\xa0ok\n", 24);
    s.activeFindings[0].name = hostile;
    s.standbyFindings[0].name = "bad \xff byte";
    const std::string text = snapshotJson(s);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed, and bytes from 0x80 up would then be negative and fail the
        // comparison with 0x20.
        const auto byte = static_cast<unsigned char>(text[i]);
        // Line feeds are let through because the indented layout uses them between its lines; one
        // inside a name has to be escaped.
        EXPECT_TRUE(byte >= 0x20 || byte == '\n') << "control byte at " << i;
        EXPECT_NE(byte, 0x7F) << "DEL at " << i;
        // U+0080 to U+009F are encoded as C2 followed by 80 to 9F. The no-break space in the name
        // is C2 A0, just outside that range, and may stay as it is.
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            EXPECT_FALSE(next >= 0x80 && next <= 0x9F) << "C1 control at " << i;
        }
    }
    const json j = json::parse(text);
    EXPECT_EQ(j["activeFindings"][0]["name"], hostile);
    // EF BF BD is U+FFFD in UTF-8: the one bad byte is replaced and the text around it is kept.
    EXPECT_EQ(j["standbyFindings"][0]["name"], "bad \xef\xbf\xbd byte");
}

} // namespace
} // namespace framewell
