/*
 * Follows a path link by link to the file that a write should replace and keeps that file's folder
 * open. find() opens and checks the folder of each step before it looks at the name inside, so a
 * link is read only from a folder that passed. status() and moveAside() then work relative to the
 * held descriptor, not to the path. A WriteTarget owns that descriptor and closes it when
 * destroyed.
 */
#include "WriteTarget.h"

#include "FileCalls.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace framewell {

namespace fs = std::filesystem;

namespace {

constexpr int maxLinks = 40; // what Linux follows in one path before it gives up with ELOOP

std::string why(int error) {
    return std::strerror(error);
}

// A folder a write may go through: the user's own, and writable by no one else.
const char* folderProblem(const struct stat& info) {
    if (!S_ISDIR(info.st_mode)) {
        return "not a folder";
    }
    if (info.st_uid != ::geteuid()) {
        return "belongs to another user";
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return "other users may write to this folder";
    }
    return nullptr;
}

std::optional<std::string> readLink(int folder, const std::string& name) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    // readlinkat cuts a long target silently and adds no terminator, so a result that fills the
    // whole buffer may be incomplete and is refused.
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
        return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(length));
    return target;
}

} // namespace

WriteTarget::WriteTarget(int folder, std::string name, fs::path path)
    : folder_(folder), name_(std::move(name)), path_(std::move(path)) {
}

// The source is left with -1, so that only one of the two objects closes the folder.
WriteTarget::WriteTarget(WriteTarget&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)), name_(std::move(other.name_)),
      path_(std::move(other.path_)) {
}

WriteTarget::~WriteTarget() {
    if (folder_ >= 0) {
        ::close(folder_);
    }
}

std::optional<WriteTarget> WriteTarget::find(const fs::path& path, std::string& problem) {
    fs::path current = path;
    // With maxLinks at 40 the loop looks at up to 41 names: 40 links and the file behind the last.
    for (int links = 0; links <= maxLinks; ++links) {
        const std::string name = current.filename().string();
        const fs::path folderPath = current.has_parent_path() ? current.parent_path() : fs::path(".");
        if (name.empty() || name == "." || name == "..") {
            problem = current.string() + ": not a file name";
            return std::nullopt;
        }
        const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            problem = folderPath.string() + ": " + why(errno);
            return std::nullopt;
        }
        // Owns the descriptor from here on, so each early return below closes it.
        WriteTarget target(folder, name, current);
        struct stat info {};
        if (::fstat(folder, &info) != 0) {
            problem = folderPath.string() + ": " + why(errno);
            return std::nullopt;
        }
        if (const char* unsafe = folderProblem(info)) {
            problem = folderPath.string() + ": " + unsafe;
            return std::nullopt;
        }
        struct stat file {};
        if (::fstatat(folder, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(file.st_mode)) {
            return target; // absent, or the file itself
        }
        std::optional<std::string> link = readLink(folder, name);
        if (!link || link->empty()) {
            problem = current.string() + ": cannot read the symbolic link";
            return std::nullopt;
        }
        // A relative target counts from the link's own folder: /home/u/a.conf pointing to
        // dots/a.conf gives /home/u/dots/a.conf.
        current = fs::path(*link).is_absolute() ? fs::path(*link) : folderPath / *link;
    }
    problem = path.string() + ": " + why(ELOOP);
    return std::nullopt;
}

std::optional<struct stat> WriteTarget::status() const {
    struct stat info {};
    if (::fstatat(folder_, name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    return info;
}

std::optional<std::string> WriteTarget::moveAside(const std::string& suffix, std::string& problem) const {
    const std::string base = name_ + suffix;
    // For the name a.conf and the suffix .bak the candidates run a.conf.bak, a.conf.bak-2, up to
    // a.conf.bak-1000; only EEXIST moves on to the next.
    for (int n = 1; n <= 1000; ++n) {
        const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        const int error = filecalls::renameNoReplace(folder_, name_.c_str(), candidate.c_str());
        if (error == 0) {
            return candidate;
        }
        if (error != EEXIST) {
            problem = why(error);
            return std::nullopt;
        }
    }
    problem = why(EEXIST);
    return std::nullopt;
}

} // namespace framewell
