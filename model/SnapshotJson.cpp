/*
 * Turns a DiagnosticSnapshot into one JSON object and returns it as text. Small helpers map enums
 * to fixed names, empty optionals to null and findings to objects; snapshotJson calls them, sets
 * the top-level keys in output order and passes the finished object to dumpJson. The snapshot is
 * only read and nothing is kept between calls. The names are string literals, so renaming an
 * enumerator leaves the output alone, while editing a literal changes what readers have to match.
 */
#include "SnapshotJson.h"

#include "JsonDump.h"

#include <cstdio>

namespace framewell {

namespace {

// Keys in the records' own order, which reads better than sorted keys.
using json = nlohmann::ordered_json;

// The switch has no default label, so a compiler can warn about an enumerator that is not handled.
// The last one breaks to the return below, which also gives a value outside the enumeration a
// name. The two functions that follow work the same way.
const char* severityName(WatchSeverity severity) {
    switch (severity) {
    case WatchSeverity::clear:
        return "clear";
    case WatchSeverity::watch:
        return "watch";
    case WatchSeverity::blocking:
        break;
    }
    return "blocking";
}

const char* processTableName(ProcessTableState state) {
    switch (state) {
    case ProcessTableState::read:
        return "read";
    case ProcessTableState::unreadable:
        return "unreadable";
    case ProcessTableState::notYetRead:
        break;
    }
    return "notYetRead";
}

const char* checkStateName(CheckState state) {
    switch (state) {
    case CheckState::read:
        return "read";
    case CheckState::unreadable:
        return "unreadable";
    case CheckState::notApplicable:
        return "notApplicable";
    case CheckState::notChecked:
        return "notChecked";
    case CheckState::notYetRead:
        break;
    }
    return "notYetRead";
}

// RFC 3339 in UTC, to the second: 2026-12-19T06:43:07Z. Computed from the civil calendar, so the C
// library's time zone takes no part; integer conversions follow no locale.
std::string rfc3339Utc(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    // floor rounds towards the past even before 1970, where a duration_cast would round towards
    // zero: 06:43:07.900 becomes 06:43:07.
    const auto seconds = floor<std::chrono::seconds>(when);
    // Flooring again leaves a remainder of 0 to 86399 seconds, so the time of day is never
    // negative: 06:43:07 is 24187 seconds into its day.
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss time{seconds - day};
    // A four-digit year needs 20 characters and the terminator; snprintf is given the size, so it
    // cannot write past the end.
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

// Both branches are spelled as json because the conditional operator needs one common type.
template <typename T> json orNull(const std::optional<T>& value) {
    return value ? json(*value) : json(nullptr);
}

json findingJson(const CulpritFinding& f) {
    // A braced list made up only of pairs that start with a string becomes a JSON object, with its
    // keys in the order written here.
    return json{
        {"id", f.id},
        {"name", f.name},
        {"processName", f.processName},
        {"pid", orNull(f.pid)},
        {"bundleId", orNull(f.bundleId)},
        {"appURL", f.appURL ? json(f.appURL->toString()) : json(nullptr)},
        {"cpuPercent", f.cpuPercent},
        {"uptime", f.uptime},
        {"severity", severityName(f.severity)},
        {"headline", f.headline},
        {"plainExplanation", f.plainExplanation},
        {"fixHint", f.fixHint},
        {"canQuit", f.canQuit},
    };
}

// Null on a machine without a cast service (a Mac).
json screenCastsJson(const std::optional<ScreenCastsReading>& reading) {
    if (!reading) {
        return nullptr;
    }
    // Starts as an explicit array because a default json value is null: with no casts the output
    // is [], which stays distinct from the null for a missing reading.
    json casts = json::array();
    for (const ScreenCast& cast : reading->casts) {
        casts.push_back(json{
            {"appName", cast.appName},
            {"pid", orNull(cast.pid)},
            {"sourceName", cast.sourceName},
            {"source", cast.source == ScreenCastSource::screen ? "screen" : "unidentified"},
        });
    }
    // Stays null when the reading has no problem. The return below tests it before building a json
    // string, since a string cannot be made from a null pointer. Casts are written whether or not
    // there is a problem.
    const char* problem = nullptr;
    if (reading->problem) {
        switch (*reading->problem) {
        case ScreenCastsProblem::noLibrary:
            problem = "noLibrary";
            break;
        case ScreenCastsProblem::unreachable:
            problem = "unreachable";
            break;
        case ScreenCastsProblem::noAnswer:
            problem = "noAnswer";
            break;
        }
    }
    return json{{"problem", problem ? json(problem) : json(nullptr)}, {"casts", std::move(casts)}};
}

json findingsJson(const std::vector<CulpritFinding>& findings) {
    json list = json::array();
    for (const CulpritFinding& f : findings) {
        list.push_back(findingJson(f));
    }
    return list;
}

} // namespace

std::string snapshotJson(const DiagnosticSnapshot& s, JsonLayout layout) {
    json issues = json::array();
    for (const DisplayIssue& issue : s.displayIssues) {
        issues.push_back(json{
            {"id", issue.id},
            {"title", issue.title},
            {"detail", issue.detail},
            {"severity", severityName(issue.severity)},
        });
    }
    // Begins as null and becomes an object at the first key assignment. The order of the
    // assignments is the order of the keys in the output.
    json object;
    object["schemaVersion"] = snapshotJsonSchemaVersion;
    object["checkedAt"] = rfc3339Utc(s.checkedAt);
    object["overall"] = severityName(s.overall);
    object["headline"] = s.summaryHeadline();
    object["subtext"] = s.summarySubtext();
    object["processTable"] = processTableName(s.processTable);
    object["platform"] = std::string(platformName(s.platform));
    object["captureService"] = checkStateName(s.captureService);
    object["screenCasts"] = screenCastsJson(s.screenCasts);
    object["displayList"] = checkStateName(s.displayList);
    object["systemProfiler"] = checkStateName(s.systemProfiler);
    // This key and the next differ from the names of the fields behind them; readers look up the
    // keys, so a renamed field must not carry over to them.
    object["replaydActive"] = s.captureDaemonBusy;
    object["replaydCPU"] = s.captureDaemonCpu;
    object["activeFindings"] = findingsJson(s.activeFindings);
    object["standbyFindings"] = findingsJson(s.standbyFindings);
    object["displayIssues"] = std::move(issues);
    return dumpJson(object, layout == JsonLayout::indented ? 2 : -1);
}

} // namespace framewell
