/*
 * Reads the user's catalog file and keeps a stamp of what it saw, so that a caller can ask cheaply
 * whether another read is worthwhile. changedSinceRead answers true until read has run once,
 * whatever the outcome of that read.
 */
#include "XdgUserCatalogFile.h"

#include "BoundedFile.h"
#include "XdgDirectories.h"

namespace framewell {

namespace fs = std::filesystem;

XdgUserCatalogFile::XdgUserCatalogFile(fs::path file) : file_(std::move(file)) {
}

fs::path XdgUserCatalogFile::defaultFile() {
    auto config = XdgDirectories::configHome();
    return config ? *config / "framewell" / "watchers.json" : fs::path();
}

std::string XdgUserCatalogFile::name() const {
    return file_.string();
}

bool XdgUserCatalogFile::changedSinceRead() const {
    if (!readStamp_) {
        return true;
    }
    return !file_.empty() && FileStamp::of(file_) != *readStamp_;
}

UserCatalogFile::Contents XdgUserCatalogFile::read() {
    if (file_.empty()) {
        // A default stamp records that a read took place; without it changedSinceRead would go on
        // answering true for an empty path.
        readStamp_ = FileStamp();
        return {};
    }
    BoundedFile::Result file = BoundedFile::read(file_, maxSize);
    // The stamp of what was opened: an edit that lands after this read shows at the next look.
    readStamp_ = file.stamp;
    switch (file.outcome) {
    case BoundedFile::Outcome::read:
        return {.state = Contents::State::read, .bytes = std::move(file.bytes), .problem = {}};
    case BoundedFile::Outcome::absent:
        return {};
    // These outcomes are reported as unreadable with a problem text, so the caller can tell them
    // from a file that is simply absent.
    case BoundedFile::Outcome::notRegular:
    case BoundedFile::Outcome::tooLarge:
    case BoundedFile::Outcome::failed:
        break;
    }
    return {.state = Contents::State::unreadable, .bytes = {}, .problem = file.problem()};
}

} // namespace framewell
