/*
 * Reads the catalog file whole and remembers its stamp, against which changedSinceRead() later
 * compares the path. Problems are not reported here but travel back in the returned Contents.
 */
#include "PosixUserCatalogFile.h"

#include "BoundedFile.h"

namespace framewell {

namespace fs = std::filesystem;

PosixUserCatalogFile::PosixUserCatalogFile(fs::path file) : file_(std::move(file)) {
}

std::string PosixUserCatalogFile::name() const {
    return file_.string();
}

bool PosixUserCatalogFile::changedSinceRead() const {
    // Before the first read() the answer is true even for an empty path; read() then stores a
    // stamp, which ends that.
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
    // A link to a missing file counts as a problem here, unlike a missing file, which is simply
    // absent.
    case BoundedFile::Outcome::danglingLink:
    case BoundedFile::Outcome::notRegular:
    case BoundedFile::Outcome::tooLarge:
    case BoundedFile::Outcome::failed:
        break;
    }
    return {.state = Contents::State::unreadable,
            .bytes = {},
            .problem = file.problem(),
            .version = file.version(file_)};
}

} // namespace framewell
