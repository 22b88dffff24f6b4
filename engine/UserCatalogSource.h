#pragma once

#include "services/UserCatalogFile.h"
#include "WatcherCatalog.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace framewell {

// The user's catalog entries as the machine's file holds them now. Main thread: the engine asks before
// each scan request, and hands what it gets to the scan by value.
//
// The file is read on the first ask and again only when it changed (one stat per ask). Each problem with
// it is told once, in one line that names the file, when a version of the file is first read: an ask that
// finds the same bytes again (the file touched, or written back unchanged) tells nothing and keeps the
// entries as they were.
class UserCatalogSource {
public:
    using Entries = std::shared_ptr<const std::vector<KnownWatcher>>;
    using Warning = std::function<void(const std::string& line)>;

    // A null file reads as none; an empty `warn` drops the lines.
    UserCatalogSource(std::shared_ptr<UserCatalogFile> file, Warning warn);

    // Never null. The same pointer for as long as the file's contents stay the same, so that two scan
    // requests can tell whether they scan with the same entries.
    const Entries& current();

private:
    void take(UserCatalogFile::Contents contents);
    void tell(const std::string& problem) const;

    std::shared_ptr<UserCatalogFile> file_;
    Warning warn_;
    std::optional<UserCatalogFile::Contents> taken_; // what the entries come from
    Entries entries_;
};

} // namespace framewell
