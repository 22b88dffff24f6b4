#include "SimulatedMachine.h"

#include <array>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>

namespace framewell {

using nlohmann::json;

namespace {

[[noreturn]] void fail(const std::string& reason) {
    throw std::invalid_argument(reason);
}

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

// A field's place, for messages: `where` is "application 2: " inside a list, empty at the top.
struct At {
    const std::string& where;
    const char* key;

    [[noreturn]] void fail(std::string_view problem) const {
        framewell::fail(where + "\"" + key + "\" " + std::string(problem));
    }
};

// One field of an object in a machine's JSON file, read and written in one place. `read` is given the
// value, or null when the key is absent, and says what absence means; `write` gives the value to store,
// or nothing to leave the key out.
template <typename Record> struct Field {
    const char* key;
    void (*read)(const json* value, const At& at, Record& into);
    std::optional<json> (*write)(const Record& from);
};

template <typename Record>
void readFields(const json& object, std::span<const Field<Record>> fields, const std::string& where,
                Record& into) {
    for (const Field<Record>& field : fields) {
        auto it = object.find(field.key);
        field.read(it == object.end() ? nullptr : &*it, At{.where = where, .key = field.key}, into);
    }
}

template <typename Record> json writeFields(const Record& from, std::span<const Field<Record>> fields) {
    json object = json::object();
    for (const Field<Record>& field : fields) {
        if (std::optional<json> value = field.write(from)) {
            object[field.key] = std::move(*value);
        }
    }
    return object;
}

// A list of objects; `noun` names an entry in messages ("application 2: ...").
template <typename Record>
std::vector<Record> readList(const json& list, std::span<const Field<Record>> fields, const char* noun) {
    std::vector<Record> records;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const std::string where = std::string(noun) + " " + std::to_string(i + 1) + ": ";
        if (!entry.is_object()) {
            fail(where + "expected an object");
        }
        Record record{};
        readFields(entry, fields, where, record);
        records.push_back(std::move(record));
    }
    return records;
}

template <typename Record>
json writeList(const std::vector<Record>& records, std::span<const Field<Record>> fields) {
    json list = json::array();
    for (const Record& record : records) {
        list.push_back(writeFields(record, fields));
    }
    return list;
}

// The values, each with what absence means where a field may be absent.

const json& required(const json* value, const At& at) {
    if (!value) {
        at.fail("is missing");
    }
    return *value;
}

// Null is not absence here: it is a value of the wrong type.
template <typename Int> Int integer(const json& value, const At& at) {
    if (!value.is_number_integer()) {
        at.fail("must be an integer");
    }
    if (value.is_number_unsigned()) {
        auto raw = value.get<std::uint64_t>();
        if (raw > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
            at.fail("is out of range");
        }
        return static_cast<Int>(raw);
    }
    auto raw = value.get<std::int64_t>();
    if (raw < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
        raw > static_cast<std::int64_t>(std::numeric_limits<Int>::max())) {
        at.fail("is out of range");
    }
    return static_cast<Int>(raw);
}

template <typename Int> Int integerOr(Int absent, const json* value, const At& at) {
    return value ? integer<Int>(*value, at) : absent;
}

// Absent and null both mean "no value".
std::optional<std::string> text(const json* value, const At& at) {
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        at.fail("must be a string or null");
    }
    return value->get<std::string>();
}

json textValue(const std::optional<std::string>& value) {
    return value ? json(*value) : json(nullptr);
}

// Absent and null both mean false.
bool flag(const json* value, const At& at) {
    if (!value || value->is_null()) {
        return false;
    }
    if (!value->is_boolean()) {
        at.fail("must be true or false");
    }
    return value->get<bool>();
}

// One of a few names, each standing for a value of `Enum`; absent and null mean `absent`.
template <typename Enum, std::size_t count> struct Names {
    std::array<std::pair<Enum, std::string_view>, count> entries;

    Enum read(Enum absent, const json* value, const At& at) const {
        const std::optional<std::string> name = text(value, at);
        if (!name) {
            return absent;
        }
        for (const auto& [each, spelled] : entries) {
            if (spelled == *name) {
                return each;
            }
        }
        std::string choices;
        for (std::size_t i = 0; i < count; ++i) {
            choices += i == 0 ? "" : i + 1 == count ? " or " : ", ";
            choices += "\"" + std::string(entries[i].second) + "\"";
        }
        at.fail("must be " + choices);
    }
    json write(Enum value) const {
        for (const auto& [each, spelled] : entries) {
            if (each == value) {
                return std::string(spelled);
            }
        }
        return std::string(entries.back().second);
    }
};

constexpr Names<ActivationPolicy, 3> policies{{{
    {ActivationPolicy::regular, "regular"},
    {ActivationPolicy::accessory, "accessory"},
    {ActivationPolicy::prohibited, "prohibited"},
}}};

constexpr Names<Platform, 2> platforms{{{
    {Platform::mac, platformName(Platform::mac)},
    {Platform::linuxDesktop, platformName(Platform::linuxDesktop)},
}}};

// apps.json: an array of these. Read in this order, so that of two bad fields the first is told.
const Field<SimulatedApp> appFields[] = {
    {"pid",
     [](const json* v, const At& at, SimulatedApp& into) {
         into.app.pid = integer<std::int32_t>(required(v, at), at);
     },
     [](const SimulatedApp& from) -> std::optional<json> { return from.app.pid; }},
    {"localizedName",
     [](const json* v, const At& at, SimulatedApp& into) { into.app.localizedName = text(v, at); },
     [](const SimulatedApp& from) -> std::optional<json> { return textValue(from.app.localizedName); }},
    {"bundleIdentifier",
     [](const json* v, const At& at, SimulatedApp& into) { into.app.bundleIdentifier = text(v, at); },
     [](const SimulatedApp& from) -> std::optional<json> { return textValue(from.app.bundleIdentifier); }},
    {"activationPolicy",
     [](const json* v, const At& at, SimulatedApp& into) {
         into.app.activationPolicy = policies.read(ActivationPolicy::regular, v, at);
     },
     [](const SimulatedApp& from) -> std::optional<json> {
         return policies.write(from.app.activationPolicy);
     }},
    // Written only when set: no machine that is captured refuses.
    {"refusesQuit", [](const json* v, const At& at, SimulatedApp& into) { into.refusesQuit = flag(v, at); },
     [](const SimulatedApp& from) -> std::optional<json> {
         return from.refusesQuit ? std::optional<json>(true) : std::nullopt;
     }},
    {"bundleURL",
     [](const json* v, const At& at, SimulatedApp& into) {
         into.app.bundleURL = std::nullopt;
         if (auto url = text(v, at)) {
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

const Field<MachineFiles> displaysFields[] = {
    {"error",
     [](const json* v, const At& at, MachineFiles& into) {
         into.displayError = integerOr<std::int32_t>(0, v, at);
     },
     [](const MachineFiles& from) -> std::optional<json> { return from.displayError; }},
    // Absent or null in a file that is there: no display at all.
    {"displays",
     [](const json* v, const At& at, MachineFiles& into) {
         into.displays.clear();
         if (!v || v->is_null()) {
             return;
         }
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
         into.ownPid = integerOr<std::int32_t>(-1, v, at);
     },
     [](const MachineFiles& from) -> std::optional<json> { return from.ownPid; }},
    {"platform",
     [](const json* v, const At& at, MachineFiles& into) {
         into.platform = platforms.read(Platform::mac, v, at);
     },
     [](const MachineFiles& from) -> std::optional<json> { return platforms.write(from.platform); }},
};

} // namespace

std::vector<SimulatedApp> MachineFiles::parseApps(std::string_view text) {
    json document = parseJson(text);
    if (!document.is_array()) {
        fail("expected an array of applications");
    }
    return readList<SimulatedApp>(document, appFields, "application");
}

void MachineFiles::parseDisplays(std::string_view text, MachineFiles& into) {
    json document = parseJson(text);
    if (!document.is_object()) {
        fail("expected an object with \"error\" and \"displays\"");
    }
    readFields<MachineFiles>(document, displaysFields, "", into);
}

void MachineFiles::parseMachine(std::string_view text, MachineFiles& into) {
    json document = parseJson(text);
    if (!document.is_object()) {
        fail("expected an object such as {\"ownPid\": 4242, \"platform\": \"macos\"}");
    }
    readFields<MachineFiles>(document, machineFields, "", into);
}

std::string MachineFiles::writeApps(const MachineFiles& files) {
    return dump(writeList<SimulatedApp>(files.apps, appFields));
}

std::string MachineFiles::writeDisplays(const MachineFiles& files) {
    return dump(writeFields<MachineFiles>(files, displaysFields));
}

std::string MachineFiles::writeMachine(const MachineFiles& files) {
    return dump(writeFields<MachineFiles>(files, machineFields));
}

} // namespace framewell
