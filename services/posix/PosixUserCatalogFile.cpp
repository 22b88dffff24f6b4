#include "PosixUserCatalogFile.h"

#include "BoundedFile.h"

#include <sys/stat.h>

namespace framewell {

namespace fs = std::filesystem;

namespace {

// A FIFO, a device or a folder is the same one for as long as it is there, whatever its times say (a
// terminal's change at every keystroke); a regular file that cannot be used changes with every edit. A
// link to nothing is the link itself, so that another one is another version.
std::string versionOf(const fs::path& path, const BoundedFile::Result& file) {
    if (file.outcome == BoundedFile::Outcome::danglingLink) {
        struct stat link {};
        return ::lstat(path.c_str(), &link) == 0 ? FileStamp::of(link).text(true) : std::string();
    }
    return file.stamp.text(file.outcome != BoundedFile::Outcome::notRegular);
}

} // namespace

PosixUserCatalogFile::PosixUserCatalogFile(fs::path file) : file_(std::move(file)) {
}

std::string PosixUserCatalogFile::name() const {
    return file_.string();
}

bool PosixUserCatalogFile::changedSinceRead() const {
    if (!readStamp_) {
        return true;
    }
    return !file_.empty() && FileStamp::of(file_) != *readStamp_;
}

UserCatalogFile::Contents PosixUserCatalogFile::read() {
    if (file_.empty()) {
        readStamp_ = FileStamp();
        return {};
    }
    BoundedFile::Result file = BoundedFile::read(file_, maxSize);
    // The stamp of what was opened: an edit that lands after this read shows at the next look.
    readStamp_ = file.stamp;
    switch (file.outcome) {
    case BoundedFile::Outcome::read:
        return {.state = Contents::State::read, .bytes = std::move(file.bytes), .problem = {}, .version = {}};
    case BoundedFile::Outcome::absent:
        return {};
    case BoundedFile::Outcome::danglingLink:
    case BoundedFile::Outcome::notRegular:
    case BoundedFile::Outcome::tooLarge:
    case BoundedFile::Outcome::failed:
        break;
    }
    return {.state = Contents::State::unreadable,
            .bytes = {},
            .problem = file.problem(),
            .version = versionOf(file_, file)};
}

} // namespace framewell
