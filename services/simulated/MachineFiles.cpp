/*
 * Turns the JSON files of a machine directory into MachineFiles and back. Each kind of object has
 * one table whose rows hold a key, a reader and a writer, so both directions share the same keys.
 * The parse functions check the outermost shape and then walk a table in order; the write
 * functions walk the same table and print the result. A problem leaves as std::invalid_argument
 * with a one-line reason, to which the caller adds the path of the file.
 */
#include "MachineJsonField.h"
#include "SimulatedMachine.h"
#include "text/UnicodeText.h"

namespace framewell {

using namespace machinejson;

namespace {

json parseJson(std::string_view text) {
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& error) {
        // Not only parse_error: a number too large for a double ("1e400") throws out_of_range. The reason
        // is the library's text without its tag: "[json.exception.parse_error.101] parse error at ..."
        // becomes "parse error at ...".
        std::string message = error.what();
        if (auto close = message.find("] ");
            message.starts_with("[json.exception") && close != std::string::npos) {
            message.erase(0, close + 2);
        }
        // Callers put the reason into a one-line message, so line breaks in the library's text
        // become spaces.
        for (char& c : message) {
            if (c == '\n' || c == '\r') {
                c = ' ';
            }
        }
        fail("invalid JSON: " + message);
    }
}

// Text fields are written as they came; a name that is not UTF-8 is written with replacement characters
// rather than failing the whole capture.
std::string dump(const json& document) {
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// The order here is the order in the message for an unknown name: must be "regular", "accessory"
// or "prohibited". A value missing from such a table would be written under the name of its last
// entry, so a new enumerator needs a row.
constexpr Names<ActivationPolicy, 3> policies{{{
    {ActivationPolicy::regular, "regular"},
    {ActivationPolicy::accessory, "accessory"},
    {ActivationPolicy::prohibited, "prohibited"},
}}};

constexpr Names<Platform, 2> platforms{{{
    {Platform::mac, platformName(Platform::mac)},
    {Platform::linuxDesktop, platformName(Platform::linuxDesktop)},
}}};

// Whoever wrote the folder chose the name: it may not add a line to the report.
std::optional<std::string> cleanName(const std::optional<std::string>& name) {
    return name ? framewell::text::outsideName(*name) : std::nullopt;
}

// apps.json: an array of these. Read in this order, so that of two bad fields the first is told.
const Field<SimulatedApp> appFields[] = {
    {"pid",
     [](const json* v, const At& at, SimulatedApp& into) {
         // A pid has no default: a missing key fails, null fails as a non-integer, and 2147483648
         // fails as out of range for 32 bits.
         into.app.pid = integer<std::int32_t>(required(v, at), at);
     },
     [](const SimulatedApp& from) -> std::optional<json> { return from.app.pid; }},
    {"localizedName",
     [](const json* v, const At& at, SimulatedApp& into) {
         into.app.localizedName = cleanName(machinejson::text(v, at));
     },
     [](const SimulatedApp& from) -> std::optional<json> { return textValue(from.app.localizedName); }},
    {"bundleIdentifier",
     [](const json* v, const At& at, SimulatedApp& into) {
         into.app.bundleIdentifier = machinejson::text(v, at);
     },
     [](const SimulatedApp& from) -> std::optional<json> { return textValue(from.app.bundleIdentifier); }},
    {"activationPolicy",
     [](const json* v, const At& at, SimulatedApp& into) {
         // An absent or null policy counts as regular; a string that is not in the table fails.
         into.app.activationPolicy = policies.read(ActivationPolicy::regular, v, at);
     },
     [](const SimulatedApp& from) -> std::optional<json> {
         return policies.write(from.app.activationPolicy);
     }},
    // Written only when set: no machine that is captured refuses.
    {"refusesQuit", [](const json* v, const At& at, SimulatedApp& into) { into.refusesQuit = flag(v, at); },
     [](const SimulatedApp& from) -> std::optional<json> {
         // Returning nothing makes writeFields leave the key out, and reading an absent key gives
         // false, so the value survives a write and a read.
         return from.refusesQuit ? std::optional<json>(true) : std::nullopt;
     }},
    {"bundleURL",
     [](const json* v, const At& at, SimulatedApp& into) {
         into.app.bundleURL = std::nullopt;
         // Absent and null both leave the application without a URL. A string that is there has to
         // parse, or the load stops with a message such as: application 2: "bundleURL" must be a
         // file URL.
         if (auto url = machinejson::text(v, at)) {
             into.app.bundleURL = FileUrl::fromString(*url);
             if (!into.app.bundleURL) {
                 at.fail("must be a file URL such as \"file:///Applications/OBS.app/\"");
             }
         }
     },
     [](const SimulatedApp& from) -> std::optional<json> {
         return from.app.bundleURL ? json(from.app.bundleURL->toString()) : json(nullptr);
     }},
};

// displays.json: {"error": 0, "displays": [these]}; a non-zero error is a failed display query.
const Field<SimulatedDisplay> displayFields[] = {
    {"id",
     [](const json* v, const At& at, SimulatedDisplay& into) {
         into.id = integer<DisplayId>(required(v, at), at);
     },
     [](const SimulatedDisplay& from) -> std::optional<json> { return from.id; }},
    {"inMirrorSet",
     [](const json* v, const At& at, SimulatedDisplay& into) { into.inMirrorSet = flag(v, at); },
     [](const SimulatedDisplay& from) -> std::optional<json> { return from.inMirrorSet; }},
};

// The record is MachineFiles itself, and these rows touch just its display error and display list,
// so parsing this file leaves the other parts as they were.
const Field<MachineFiles> displaysFields[] = {
    {"error",
     [](const json* v, const At& at, MachineFiles& into) {
         // Absent means 0, a query that worked. Null is not taken as absent here and fails as a
         // non-integer.
         into.displayError = integerOr<std::int32_t>(0, v, at);
     },
     [](const MachineFiles& from) -> std::optional<json> { return from.displayError; }},
    // Absent or null in a file that is there: no display at all.
    {"displays",
     [](const json* v, const At& at, MachineFiles& into) {
         // MachineFiles starts out with one display, for a directory without this file. Without
         // the clear, a file that names no displays would keep that one.
         into.displays.clear();
         if (!v || v->is_null()) {
             return;
         }
         // readList goes through the entries by position, so another type has to be refused here,
         // where the message can name the key.
         if (!v->is_array()) {
             at.fail("must be an array");
         }
         into.displays = readList<SimulatedDisplay>(*v, displayFields, "display");
     },
     [](const MachineFiles& from) -> std::optional<json> {
         return writeList<SimulatedDisplay>(from.displays, displayFields);
     }},
};

// machine.json.
const Field<MachineFiles> machineFields[] = {
    {"ownPid",
     [](const json* v, const At& at, MachineFiles& into) {
         // Without the key the pid is -1, which stands for a program that has no row of its own in
         // the table.
         into.ownPid = integerOr<std::int32_t>(-1, v, at);
     },
     [](const MachineFiles& from) -> std::optional<json> { return from.ownPid; }},
    {"platform",
     [](const json* v, const At& at, MachineFiles& into) {
         into.platform = platforms.read(Platform::mac, v, at);
     },
     [](const MachineFiles& from) -> std::optional<json> { return platforms.write(from.platform); }},
};

constexpr Names<ScreenCastSource, 2> castSources{{{
    {ScreenCastSource::screen, "screen"},
    {ScreenCastSource::unidentified, "unidentified"},
}}};

// These are the reasons for a reading that failed. A reading that worked has no name here and is
// stored as null.
constexpr Names<ScreenCastsProblem, 3> castProblems{{{
    {ScreenCastsProblem::noLibrary, "noLibrary"},
    {ScreenCastsProblem::unreachable, "unreachable"},
    {ScreenCastsProblem::noAnswer, "noAnswer"},
}}};

// screencasts.json: {"problem": null, "casts": [these]}.
const Field<ScreenCast> castFields[] = {
    {"appName",
     [](const json* v, const At& at, ScreenCast& into) {
         // The record holds a plain string, so an absent or null name becomes empty and is written
         // back as "", not as null.
         into.appName = cleanName(machinejson::text(v, at)).value_or("");
     },
     [](const ScreenCast& from) -> std::optional<json> { return from.appName; }},
    {"pid",
     [](const json* v, const At& at, ScreenCast& into) {
         // A cast may come without a pid. Such a cast matches no process and therefore stays when
         // processes are removed.
         into.pid = v && !v->is_null() ? std::optional(integer<std::int32_t>(*v, at)) : std::nullopt;
     },
     [](const ScreenCast& from) -> std::optional<json> {
         return from.pid ? json(*from.pid) : json(nullptr);
     }},
    {"sourceName",
     [](const json* v, const At& at, ScreenCast& into) {
         into.sourceName = cleanName(machinejson::text(v, at)).value_or("");
     },
     [](const ScreenCast& from) -> std::optional<json> { return from.sourceName; }},
    {"source",
     [](const json* v, const At& at, ScreenCast& into) {
         into.source = castSources.read(ScreenCastSource::screen, v, at);
     },
     [](const ScreenCast& from) -> std::optional<json> { return castSources.write(from.source); }},
};

// The order of the rows matters: the reader of "casts" looks at the problem that the row before it
// has just stored. With the rows swapped, it would test whatever the record held earlier.
const Field<ScreenCastsReading> castsFields[] = {
    // Absent or null: the service was read.
    {"problem",
     [](const json* v, const At& at, ScreenCastsReading& into) {
         // Null has to be caught before the table is asked, because Names::read would turn it into
         // its default and report a failure for a service that was read. The default passed here
         // is thus never used.
         into.problem = v && !v->is_null()
                            ? std::optional(castProblems.read(ScreenCastsProblem::unreachable, v, at))
                            : std::nullopt;
     },
     [](const ScreenCastsReading& from) -> std::optional<json> {
         return from.problem ? castProblems.write(*from.problem) : json(nullptr);
     }},
    {"casts",
     [](const json* v, const At& at, ScreenCastsReading& into) {
         into.casts.clear();
         if (!v || v->is_null()) {
             return;
         }
         if (!v->is_array()) {
             at.fail("must be an array");
         }
         into.casts = readList<ScreenCast>(*v, castFields, "cast");
         // {"problem": "noAnswer", "casts": []} loads; the same problem with one cast in the list
         // fails.
         if (into.problem && !into.casts.empty()) {
             at.fail("must be empty when there is a problem: a reading that could not look saw no cast");
         }
     },
     [](const ScreenCastsReading& from) -> std::optional<json> {
         return writeList<ScreenCast>(from.casts, castFields);
     }},
};

} // namespace

std::vector<SimulatedApp> MachineFiles::parseApps(std::string_view text) {
    json document = parseJson(text);
    if (!document.is_array()) {
        fail("expected an array of applications");
    }
    // Entries are numbered from 1 in messages, so a second entry without a pid gives: application
    // 2: "pid" is missing.
    return readList<SimulatedApp>(document, appFields, "application");
}

void MachineFiles::parseDisplays(std::string_view text, MachineFiles& into) {
    json document = parseJson(text);
    if (!document.is_object()) {
        fail("expected an object with \"error\" and \"displays\"");
    }
    // The place is empty at the top level, so a message starts with the key. Keys that are not in
    // the table are never looked up and so pass without an error.
    readFields<MachineFiles>(document, displaysFields, "", into);
}

void MachineFiles::parseMachine(std::string_view text, MachineFiles& into) {
    json document = parseJson(text);
    if (!document.is_object()) {
        fail("expected an object such as {\"ownPid\": 4242, \"platform\": \"macos\"}");
    }
    readFields<MachineFiles>(document, machineFields, "", into);
}

void MachineFiles::parseScreenCasts(std::string_view text, MachineFiles& into) {
    json document = parseJson(text);
    if (!document.is_object()) {
        fail("expected an object such as {\"problem\": null, \"casts\": []}");
    }
    // Starts from a fresh reading, so that nothing of the state that stands for an absent file
    // remains.
    into.screenCasts = ScreenCastsReading{};
    readFields<ScreenCastsReading>(document, castsFields, "", into.screenCasts);
}

std::string MachineFiles::writeScreenCasts(const MachineFiles& files) {
    return dump(writeFields<ScreenCastsReading>(files.screenCasts, castsFields));
}

std::string MachineFiles::writeApps(const MachineFiles& files) {
    return dump(writeList<SimulatedApp>(files.apps, appFields));
}

// The JSON library keeps object keys sorted, so "displays" is printed before "error" although the
// table reads them the other way round.
std::string MachineFiles::writeDisplays(const MachineFiles& files) {
    return dump(writeFields<MachineFiles>(files, displaysFields));
}

std::string MachineFiles::writeMachine(const MachineFiles& files) {
    return dump(writeFields<MachineFiles>(files, machineFields));
}

} // namespace framewell
