/*
 * Turns the user's catalog file into a shared, immutable list of entries, parsed again only when
 * the file's contents differ from those last taken. current() polls the file and passes new
 * contents to take(), which replaces the list and sends each problem through tell(). Callers that
 * hold an older list keep it intact, since a change swaps the pointer and leaves the vector alone.
 */
#include "UserCatalogSource.h"

#include "UserCatalog.h"

namespace framewell {

namespace {

const UserCatalogSource::Entries& none() {
    // One shared empty list for every case without entries, so going from an absent file to one
    // with no usable entry leaves the pointer unchanged.
    static const UserCatalogSource::Entries empty = std::make_shared<const std::vector<KnownWatcher>>();
    return empty;
}

} // namespace

UserCatalogSource::UserCatalogSource(std::shared_ptr<UserCatalogFile> file, Warning warn)
    : file_(std::move(file)), warn_(std::move(warn)), entries_(none()) {
}

const UserCatalogSource::Entries& UserCatalogSource::current() {
    if (file_ && file_->changedSinceRead()) {
        UserCatalogFile::Contents contents = file_->read();
        // taken_ is empty before the first read, so even an absent file goes through take() once.
        if (contents != taken_) {
            take(std::move(contents));
        }
    }
    return entries_;
}

void UserCatalogSource::take(UserCatalogFile::Contents contents) {
    using State = UserCatalogFile::Contents::State;
    switch (contents.state) {
    case State::absent:
        entries_ = none();
        break;
    case State::unreadable:
        entries_ = none();
        tell(contents.problem + "; none of its entries are used");
        break;
    case State::read: {
        UserCatalog catalog = UserCatalog::parse(contents.bytes);
        for (const std::string& problem : catalog.problems) {
            tell(problem);
        }
        entries_ = catalog.entries.empty()
                       ? none()
                       : std::make_shared<const std::vector<KnownWatcher>>(std::move(catalog.entries));
        break;
    }
    }
    // Moved last, because the cases above still read its problem and bytes.
    taken_ = std::move(contents);
}

void UserCatalogSource::tell(const std::string& problem) const {
    if (warn_) {
        warn_(file_->name() + ": " + problem);
    }
}

} // namespace framewell
