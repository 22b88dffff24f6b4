/*
 * Reads and writes settings as a JSON object, parsing the file anew on each call instead of
 * caching it. load() sorts the file into one of four states without warning about it. The getters
 * go through read(), which adds the warning, while both setters go through store(), which calls
 * load() itself because each state decides differently whether the write may go on. Between calls
 * the object remembers only its last warning.
 */
#include "JsonFileUserDefaults.h"

#include "AtomicFile.h"
#include "XdgDirectories.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace framewell {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// `object` stays empty in every state but valid, so the getters can look up a key without checking
// the state first.
struct JsonFileUserDefaults::Document {
    enum class State { absent, valid, unreadable, malformed };
    State state = State::absent;
    Json object = Json::object();
    std::string problem; // why the file is unreadable or malformed
};

namespace {

// Line breaks become spaces so that a parser message still fits the one-line warnings.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

// "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the tag.
std::string parseProblem(const Json::parse_error& error) {
    std::string message = error.what();
    if (auto close = message.find("] ");
        message.starts_with("[json.exception") && close != std::string::npos) {
        message.erase(0, close + 2);
    }
    return "invalid JSON (" + oneLine(message) + ")";
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// A free name "<file>.corrupt-<stamp>", with "-2", "-3", ... added when one was already used this second.
fs::path asideName(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" + utcStamp();
    fs::path candidate = base;
    std::error_code error;
    // symlink_status does not follow links, so even a dangling link counts as a used name;
    // renaming onto it would replace it.
    for (int n = 2; fs::exists(fs::symlink_status(candidate, error)); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

} // namespace

JsonFileUserDefaults::JsonFileUserDefaults(fs::path file, Warning warn)
    : file_(std::move(file)), warn_(std::move(warn)) {
}

fs::path JsonFileUserDefaults::defaultFile() {
    auto config = XdgDirectories::configHome();
    return config ? *config / "framewell" / "settings.json" : fs::path();
}

// Only the latest line is remembered: the lines A, A, B, A reach warn_ as A, B, A.
void JsonFileUserDefaults::warnOnce(const std::string& line) const {
    if (warn_ && line != lastWarning_) {
        warn_(line);
    }
    lastWarning_ = line;
}

JsonFileUserDefaults::Document JsonFileUserDefaults::load() const {
    Document document;
    if (file_.empty()) {
        return document;
    }
    std::error_code error;
    auto status = fs::status(file_, error);
    if (!fs::exists(status)) {
        return document;
    }
    auto unreadable = [&](std::string why) {
        document.state = Document::State::unreadable;
        document.problem = std::move(why);
        return document;
    };
    // Checked before opening, since opening a FIFO, for one, could block. The status follows
    // links, so a link to a regular file passes.
    if (!fs::is_regular_file(status)) {
        return unreadable("not a regular file");
    }
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        return unreadable(std::strerror(errno));
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return unreadable("read error");
    }
    // A file that holds nothing (made with touch, say) is an empty set of settings, not a damaged one.
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) {
        document.state = Document::State::valid;
        return document;
    }
    // Text that is not JSON lands in the catch below; valid JSON of another kind, such as [1],
    // parses and is turned down by is_object(). Both end as malformed with an empty object.
    try {
        Json parsed = Json::parse(bytes);
        if (!parsed.is_object()) {
            document.state = Document::State::malformed;
            document.problem = "not a JSON object";
            return document;
        }
        document.state = Document::State::valid;
        document.object = std::move(parsed);
    } catch (const Json::parse_error& failure) {
        document.state = Document::State::malformed;
        document.problem = parseProblem(failure);
    }
    return document;
}

JsonFileUserDefaults::Document JsonFileUserDefaults::read() const {
    Document document = load();
    // An absent file is the normal state before the first write and gets no warning.
    if (document.state == Document::State::malformed || document.state == Document::State::unreadable) {
        warnOnce(file_.string() + ": " + document.problem + "; using the default settings");
    }
    return document;
}

bool JsonFileUserDefaults::hasValue(const std::string& key) const {
    // Looks at presence alone: a key set to null, or to a value of an unexpected type, counts here
    // although the typed getters return nothing for it.
    return read().object.contains(key);
}

std::optional<bool> JsonFileUserDefaults::boolValue(const std::string& key) const {
    Document document = read();
    auto it = document.object.find(key);
    // There is no conversion: 1 or "true" reads as no value.
    if (it == document.object.end() || !it->is_boolean()) {
        return std::nullopt;
    }
    return it->get<bool>();
}

std::optional<std::vector<std::string>> JsonFileUserDefaults::stringArrayValue(const std::string& key) const {
    Document document = read();
    auto it = document.object.find(key);
    if (it == document.object.end() || !it->is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    texts.reserve(it->size());
    for (const Json& element : *it) {
        if (!element.is_string()) {
            return std::nullopt; // one element of another type spoils the whole array, as on a Mac
        }
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

void JsonFileUserDefaults::setBool(const std::string& key, bool value) {
    store(key, value);
}

void JsonFileUserDefaults::setStringArray(const std::string& key, const std::vector<std::string>& value) {
    store(key, value);
}

// The template can be defined here because its only uses are the two setters above.
template <typename Value> void JsonFileUserDefaults::store(const std::string& key, Value value) {
    if (file_.empty()) {
        warnOnce("no home folder is known; settings are not saved");
        return;
    }
    // load() and not read(), whose warning speaks of default settings; here the message must say
    // what became of the write.
    Document document = load();
    if (document.state == Document::State::unreadable) {
        warnOnce(file_.string() + ": " + document.problem + "; settings are not saved");
        return;
    }
    if (document.state == Document::State::malformed) {
        // Both names derive from the resolved path, so the file is renamed within its own folder
        // and never has to cross file systems.
        const fs::path aside = asideName(AtomicFile::resolve(file_));
        std::error_code error;
        fs::rename(AtomicFile::resolve(file_), aside, error);
        // Stopping here leaves the damaged file in place; going on would write over its contents.
        if (error) {
            warnOnce(file_.string() + ": " + document.problem + " and cannot be moved aside (" +
                     error.message() + "); settings are not saved");
            return;
        }
        warnOnce(file_.string() + ": " + document.problem + "; kept as " + aside.filename().string() +
                 ", starting afresh");
    }
    // An existing key keeps its position and a new one is added at the end. After a malformed file
    // the object is empty, so the new file holds this key alone.
    document.object[key] = std::move(value);

    std::string failure;
    // With `replace`, invalid UTF-8 in a string is written as U+FFFD; the default handler would
    // throw. The `false` leaves other non-ASCII text unescaped.
    const std::string text = document.object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    // The folder has to exist before the write. Mode 0600 below gives access to the owner only.
    if (!XdgDirectories::makeFolder(file_.parent_path())) {
        warnOnce(file_.parent_path().string() + ": cannot create the folder; settings are not saved");
    } else if (!AtomicFile::write(file_, text, 0600, &failure)) {
        warnOnce(file_.string() + ": " + failure + "; settings are not saved");
    }
}

} // namespace framewell
