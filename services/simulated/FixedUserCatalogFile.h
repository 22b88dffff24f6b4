#pragma once

#include "services/UserCatalogFile.h"

#include <string>

namespace framewell {

// The user's catalog file of a machine directory, as it was when the directory was loaded: a machine is
// read once, so the file changes only from nothing to this before the first read. Main thread.
class FixedUserCatalogFile final : public UserCatalogFile {
public:
    FixedUserCatalogFile(std::string name, Contents contents)
        : name_(std::move(name)), contents_(std::move(contents)) {}

    std::string name() const override { return name_; }
    bool changedSinceRead() const override { return !read_; }
    Contents read() override {
        read_ = true;
        return contents_;
    }

private:
    std::string name_;
    Contents contents_;
    bool read_ = false;
};

} // namespace framewell
