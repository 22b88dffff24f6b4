#include "SimulatedMachine.h"
#include "text/UnicodeText.h"

#include <limits>
#include <nlohmann/json.hpp>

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

template <typename Int> Int integerField(const json& object, const char* key, const std::string& where) {
    const json& value = object.at(key);
    if (!value.is_number_integer()) {
        fail(where + "\"" + key + "\" must be an integer");
    }
    if (value.is_number_unsigned()) {
        auto raw = value.get<std::uint64_t>();
        if (raw > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
            fail(where + "\"" + key + "\" is out of range");
        }
        return static_cast<Int>(raw);
    }
    auto raw = value.get<std::int64_t>();
    if (raw < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
        raw > static_cast<std::int64_t>(std::numeric_limits<Int>::max())) {
        fail(where + "\"" + key + "\" is out of range");
    }
    return static_cast<Int>(raw);
}

// Absent and null both mean "no value".
std::optional<std::string> optionalText(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        fail(where + "\"" + key + "\" must be a string or null");
    }
    return it->get<std::string>();
}

bool optionalBool(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return false;
    }
    if (!it->is_boolean()) {
        fail(where + "\"" + key + "\" must be true or false");
    }
    return it->get<bool>();
}

std::optional<std::string> cleanName(const std::optional<std::string>& name) {
    return name ? text::outsideName(*name) : std::nullopt;
}

ActivationPolicy policyField(const json& object, const std::string& where) {
    auto text = optionalText(object, "activationPolicy", where);
    if (!text || *text == "regular") {
        return ActivationPolicy::regular;
    }
    if (*text == "accessory") {
        return ActivationPolicy::accessory;
    }
    if (*text == "prohibited") {
        return ActivationPolicy::prohibited;
    }
    fail(where + "\"activationPolicy\" must be \"regular\", \"accessory\" or \"prohibited\"");
}

} // namespace

std::vector<SimulatedApp> MachineFiles::parseApps(std::string_view text) {
    json document = parseJson(text);
    if (!document.is_array()) {
        fail("expected an array of applications");
    }
    std::vector<SimulatedApp> apps;
    for (std::size_t i = 0; i < document.size(); ++i) {
        const json& entry = document[i];
        const std::string where = "application " + std::to_string(i + 1) + ": ";
        if (!entry.is_object()) {
            fail(where + "expected an object");
        }
        if (!entry.contains("pid")) {
            fail(where + "\"pid\" is missing");
        }
        SimulatedApp simulated{
            .app =
                RunningApplication{
                    .pid = integerField<std::int32_t>(entry, "pid", where),
                    // Whoever wrote the folder chose the name: it may not add a line to the report.
                    .localizedName = cleanName(optionalText(entry, "localizedName", where)),
                    .bundleIdentifier = optionalText(entry, "bundleIdentifier", where),
                    .bundleURL = std::nullopt,
                    .activationPolicy = policyField(entry, where),
                },
            .refusesQuit = optionalBool(entry, "refusesQuit", where),
        };
        if (auto url = optionalText(entry, "bundleURL", where)) {
            simulated.app.bundleURL = FileUrl::fromString(*url);
            if (!simulated.app.bundleURL) {
                fail(where + "\"bundleURL\" must be a file URL such as \"file:///Applications/OBS.app/\"");
            }
        }
        apps.push_back(std::move(simulated));
    }
    return apps;
}

void MachineFiles::parseDisplays(std::string_view text, MachineFiles& into) {
    json document = parseJson(text);
    if (!document.is_object()) {
        fail("expected an object with \"error\" and \"displays\"");
    }
    into.displayError = document.contains("error") ? integerField<std::int32_t>(document, "error", "") : 0;
    into.displays.clear();
    auto list = document.find("displays");
    if (list == document.end() || list->is_null()) {
        return;
    }
    if (!list->is_array()) {
        fail("\"displays\" must be an array");
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        const std::string where = "display " + std::to_string(i + 1) + ": ";
        if (!entry.is_object()) {
            fail(where + "expected an object");
        }
        if (!entry.contains("id")) {
            fail(where + "\"id\" is missing");
        }
        into.displays.push_back(SimulatedDisplay{
            .id = integerField<DisplayId>(entry, "id", where),
            .inMirrorSet = optionalBool(entry, "inMirrorSet", where),
        });
    }
}

void MachineFiles::parseMachine(std::string_view text, MachineFiles& into) {
    json document = parseJson(text);
    if (!document.is_object()) {
        fail("expected an object such as {\"ownPid\": 4242, \"platform\": \"macos\"}");
    }
    into.ownPid = document.contains("ownPid") ? integerField<std::int32_t>(document, "ownPid", "") : -1;
    into.platform = Platform::mac;
    if (auto name = optionalText(document, "platform", "")) {
        auto platform = platformNamed(*name);
        if (!platform) {
            fail("\"platform\" must be \"macos\" or \"linux\"");
        }
        into.platform = *platform;
    }
}

} // namespace framewell
