/*
 * Getters and setters reach the file by separate paths that meet in load(), which turns what
 * BoundedFile found into a document and one of four states. Getters go through served(), which
 * loads when nothing is cached or the file's stamp has moved. Setters go through store(), which
 * loads afresh, sets one key and hands the whole document to write(). A successful write() leaves
 * that document in served_, so the next read need not parse it again. The two report methods
 * remember their last line, which keeps a repeated problem quiet.
 */
#include "JsonFileUserDefaults.h"

#include "AtomicFile.h"
#include "BoundedFile.h"
#include "UserFolders.h"
#include "WriteTarget.h"

#include <ctime>

namespace framewell {

namespace fs = std::filesystem;

namespace {

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    // With a four-digit year the stamp is 8 digits, T, 6 digits and Z: 16 characters, 17 with the
    // terminator, so strftime has room.
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

constexpr const char* notSaved = "; settings are not saved";

} // namespace

JsonFileUserDefaults::JsonFileUserDefaults(fs::path file, Warning warn)
    : file_(std::move(file)), warn_(std::move(warn)) {
}

// Leaves served_ alone: served() caches the result, while store() uses it for one write. Whatever
// the state, `document` can be queried, and it is empty unless the state is valid.
JsonFileUserDefaults::Loaded JsonFileUserDefaults::load() const {
    Loaded loaded;
    if (file_.empty()) {
        return loaded;
    }
    BoundedFile::Result file = BoundedFile::read(file_, maxFileSize);
    loaded.stamp = file.stamp;
    loaded.version = file.version(file_);
    switch (file.outcome) {
    // The state stays absent here, so reportRead() has no line to give and a later write starts
    // from an empty document.
    case BoundedFile::Outcome::absent:
    case BoundedFile::Outcome::danglingLink: // written through: the file it names is created
        break;
    case BoundedFile::Outcome::read: {
        auto parsed = SettingsDocument::parse(file.bytes);
        if (auto* document = std::get_if<SettingsDocument>(&parsed)) {
            loaded.state = Loaded::State::valid;
            loaded.document = std::move(*document);
        } else {
            loaded.state = Loaded::State::malformed;
            loaded.problem = std::get<std::string>(parsed);
        }
        break;
    }
    case BoundedFile::Outcome::tooLarge: // not something a person wrote, nor worth keeping in memory
        loaded.state = Loaded::State::malformed;
        loaded.problem = file.problem();
        break;
    case BoundedFile::Outcome::notRegular:
    case BoundedFile::Outcome::failed:
        loaded.state = Loaded::State::unreadable;
        loaded.problem = file.problem();
        break;
    }
    reportRead(loaded);
    return loaded;
}

// The line names what follows from the problem as a whole, so that it is the only line about it, whether
// it is first met by a read or by a write.
void JsonFileUserDefaults::reportRead(const Loaded& loaded) const {
    std::string line;
    if (loaded.state == Loaded::State::malformed) {
        line = file_.string() + ": " + loaded.problem +
               "; using the default settings (the next change moves the file aside)";
    } else if (loaded.state == Loaded::State::unreadable) {
        line = file_.string() + ": " + loaded.problem +
               "; using the default settings, and changes are not saved";
    }
    // The version is compared as well as the line, so a file edited into the same parse error is
    // reported again. A good or absent file gives an empty line, which is not reported but still
    // replaces the remembered one below.
    if (warn_ && !line.empty() && (line != readProblem_ || loaded.version != readProblemVersion_)) {
        warn_(line);
    }
    readProblem_ = line;
    readProblemVersion_ = loaded.version;
}

// Drops a line equal to the last one, so a run of failing writes with one cause warns once. Two
// causes that alternate are reported at each switch.
void JsonFileUserDefaults::reportWrite(const std::string& line) {
    if (warn_ && line != writeProblem_) {
        warn_(line);
    }
    writeProblem_ = line;
}

// The reference points into served_, which a later reload or write replaces: use it at once, as
// the getters do, and do not keep it.
const JsonFileUserDefaults::Loaded& JsonFileUserDefaults::served() const {
    if (!served_ || FileStamp::of(file_) != served_->stamp) {
        served_ = load();
    }
    return *served_;
}

// Compares without reloading, so the answer stays true until a getter or a successful write
// refreshes served_. It is also true before the first read.
bool JsonFileUserDefaults::changedElsewhere() const {
    return !served_ || FileStamp::of(file_) != served_->stamp;
}

bool JsonFileUserDefaults::hasValue(const std::string& key) const {
    return served().document.contains(key);
}

std::optional<bool> JsonFileUserDefaults::boolValue(const std::string& key) const {
    return served().document.boolValue(key);
}

std::optional<std::vector<std::string>> JsonFileUserDefaults::stringArrayValue(const std::string& key) const {
    return served().document.stringArrayValue(key);
}

void JsonFileUserDefaults::setBool(const std::string& key, bool value) {
    store(key, value);
}

void JsonFileUserDefaults::setStringArray(const std::string& key, const std::vector<std::string>& value) {
    store(key, value);
}

// Can be defined here because its two callers, setBool() and setStringArray(), are in the same
// source file.
template <typename Value> void JsonFileUserDefaults::store(const std::string& key, const Value& value) {
    if (file_.empty()) {
        reportWrite(std::string("no home folder is known") + notSaved);
        return;
    }
    // Read afresh, not from what the reads served: an edit since then is merged, never undone.
    Loaded fresh = load();
    if (fresh.state == Loaded::State::unreadable) {
        return; // reported by load(), with what follows for writes
    }
    // For an absent or malformed file the document starts empty and ends up holding just this key;
    // write() moves the malformed original aside first.
    SettingsDocument document;
    if (fresh.state == Loaded::State::valid) {
        document = std::move(fresh.document);
    }
    document.set(key, value);
    write(fresh, std::move(document));
}

void JsonFileUserDefaults::write(const Loaded& fresh, SettingsDocument document) {
    const std::string text = document.text();
    if (text.size() > maxFileSize) {
        // It could not be read back: the next start would set it aside and lose every setting in it.
        reportWrite(file_.string() + ": would grow larger than the " + std::to_string(maxFileSize >> 20) +
                    " MiB a settings file may hold" + notSaved);
        return;
    }
    if (!UserFolders::makePrivate(file_.parent_path())) {
        reportWrite(file_.parent_path().string() + ": cannot create the folder" + notSaved);
        return;
    }
    std::string problem;
    std::optional<WriteTarget> target = WriteTarget::find(file_, problem);
    if (!target) {
        reportWrite(problem + notSaved);
        return;
    }
    // Asked before the malformed file is moved aside: once that rename is done, the file whose
    // permissions matter is no longer under this name.
    if (!AtomicFile::canWrite(*target, &problem)) {
        reportWrite(target->path().string() + ": " + problem + notSaved);
        return;
    }
    // A failed rename ends the write, since going on would replace the only copy of what the user
    // had in the file.
    if (fresh.state == Loaded::State::malformed && !target->moveAside(".corrupt-" + utcStamp(), problem)) {
        reportWrite(target->path().string() + ": " + fresh.problem + " and cannot be moved aside (" +
                    problem + ")" + notSaved);
        return;
    }
    if (!AtomicFile::write(*target, text, 0600, &problem)) {
        reportWrite(target->path().string() + ": " + problem + notSaved);
        return;
    }
    // The file is good now, so the remembered lines are forgotten and the same problem, should it
    // come back, is reported anew.
    readProblem_.clear();
    readProblemVersion_.clear();
    writeProblem_.clear();
    // The stamp is taken after the write, so the next getter finds it unchanged and answers from
    // this document.
    served_ = Loaded{.state = Loaded::State::valid,
                     .document = std::move(document),
                     .problem = {},
                     .version = {},
                     .stamp = FileStamp::of(file_)};
}

} // namespace framewell
