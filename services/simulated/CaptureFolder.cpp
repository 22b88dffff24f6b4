/*
 * Creates a capture's files one by one and lists them, so that an unfinished capture can be taken
 * back. The constructor prepares and checks the directory, put() creates files relative to the
 * descriptor opened there, and the destructor undoes the work unless keep() came first.
 * Descriptor, names and closed flag live in a state shared with the functions discarder() returns,
 * and its mutex orders creation against removal. Once closed is set, put() refuses.
 */
#include "CaptureFolder.h"

#include "MachineCapture.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framewell {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void refuse(const fs::path& path, const std::string& why) {
    throw MachineCaptureError(path.string() + ": " + why);
}

std::string errorText(int error) {
    return std::strerror(error);
}

bool isEmpty(int fd) {
    // A second descriptor, because closedir() closes the one fdopendir() took and the caller still
    // needs its own.
    const int listing = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!folder) {
        if (listing >= 0) {
            ::close(listing);
        }
        // A directory that cannot be listed counts as not empty, so open() refuses it.
        return false;
    }
    bool empty = true;
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(folder);
    return empty;
}

// Loops because write() may take only part: if 4 of 10 bytes went out, the next round offers the
// other 6. Empty input succeeds without a call.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as failure too, since the loop would otherwise make no progress.
        if (wrote <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

// "DIR/", "DIR//" and "DIR/." name DIR, but the system resolves a link in DIR's place before it looks
// at such a path (lstat and O_NOFOLLOW included): the rules are checked on DIR itself.
fs::path withoutTrailingSeparators(const fs::path& path) {
    std::string text = path.string();
    for (;;) {
        while (text.size() > 1 && text.back() == '/') {
            text.pop_back();
        }
        // Cutting "/." can expose another slash, hence the outer loop: "/a//." becomes "/a/", then
        // "/a". The size checks keep "/" from shrinking to nothing.
        if (text.size() > 2 && text.ends_with("/.")) {
            text.resize(text.size() - 2);
            continue;
        }
        return text;
    }
}

} // namespace

CaptureFolder::CaptureFolder(fs::path directory) {
    state_->directory = withoutTrailingSeparators(directory);
    try {
        open();
    } catch (...) {
        // The destructor does not run when the constructor throws, so a directory that open() just
        // made is removed here.
        std::lock_guard lock(state_->mutex);
        state_->abandon();
        if (state_->fd >= 0) {
            ::close(state_->fd);
        }
        throw;
    }
}

void CaptureFolder::open() {
    const fs::path& directory = state_->directory;
    int& fd = state_->fd;
    struct stat info {};
    if (::lstat(directory.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            refuse(directory, errorText(errno));
        }
        std::error_code error;
        if (directory.has_parent_path()) {
            // The error is dropped on purpose: if a parent is still missing, the mkdir() below
            // fails and gives the reason.
            fs::create_directories(directory.parent_path(), error);
        }
        if (::mkdir(directory.c_str(), 0700) == 0) {
            // EEXIST means someone else made it since the lstat(). It then has to pass the checks
            // below, and created stays false so that abandon() leaves it in place.
            state_->created = true;
        } else if (errno != EEXIST) {
            refuse(directory, "cannot be created (" + errorText(errno) + ")");
        }
    } else if (S_ISLNK(info.st_mode)) {
        refuse(directory, "is a symbolic link; a capture goes into a directory of its own");
    } else if (!S_ISDIR(info.st_mode)) {
        refuse(directory, "exists and is not a directory");
    }
    // What was looked at by path may have been swapped since: the checks that count are on the descriptor.
    fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        refuse(directory, errno == ELOOP ? "is a symbolic link; a capture goes into a directory of its own"
                                         : "cannot be opened (" + errorText(errno) + ")");
    }
    if (::fstat(fd, &info) != 0) {
        refuse(directory, errorText(errno));
    }
    if (info.st_uid != ::geteuid()) {
        refuse(directory, "belongs to another user; a capture goes into a directory of your own");
    }
    // Mode 0755 passes; 0775 is refused for its group write bit.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        refuse(directory, "other users may write to it; a capture goes into a directory only you can write");
    }
    if (!isEmpty(fd)) {
        refuse(directory, "not empty; a capture goes into a new or empty directory");
    }
}

CaptureFolder::~CaptureFolder() {
    std::lock_guard lock(state_->mutex);
    // Before the close, because abandon() unlinks relative to the descriptor.
    if (!kept_) {
        state_->abandon();
    }
    if (state_->fd >= 0) {
        ::close(state_->fd);
        // A discarder can keep the state alive after the folder, so no closed descriptor number
        // may stay in it.
        state_->fd = -1;
    }
    state_->closed = true;
}

void CaptureFolder::put(const std::string& name, std::string_view bytes) {
    const fs::path path = state_->directory / name;
    int fd = -1;
    {
        // Created and counted as one step: a discard that comes meanwhile finds it, one that came before
        // stops it.
        std::lock_guard lock(state_->mutex);
        if (state_->closed) {
            refuse(path, "not written: the capture was stopped");
        }
        // O_EXCL makes an existing name fail, a link included.
        fd = ::openat(state_->fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            refuse(path, errno == EEXIST
                             ? "appeared while the capture was written; nothing was written through it"
                             : "cannot be created (" + errorText(errno) + ")");
        }
        // Listed only once created, so abandon() never unlinks a file that was already there, yet
        // does remove one whose writing fails below.
        state_->names.push_back(name);
    }
    // Outside the lock, so that a discard need not wait for a long write.
    const bool wrote = writeAll(fd, bytes);
    // Saved because close() may overwrite errno.
    const int saved = errno;
    // close() comes first in the condition so that it also runs after a failed write; it can
    // itself report a write error.
    if (::close(fd) != 0 || !wrote) {
        refuse(path, "cannot be written (" + errorText(wrote ? errno : saved) + ")");
    }
}

void CaptureFolder::keep() {
    // Only the destructor reads this flag; the discarder does not consult it.
    kept_ = true;
}

std::vector<std::string> CaptureFolder::written() const {
    std::lock_guard lock(state_->mutex);
    return state_->names;
}

std::function<void()> CaptureFolder::discarder() const {
    // Holds its own reference to the state, not to the folder.
    return [state = state_] {
        std::lock_guard lock(state->mutex);
        if (!state->closed) {
            state->abandon();
            state->closed = true;
        }
    };
}

void CaptureFolder::Written::abandon() {
    // Files go before the directory, since rmdir() removes only an empty one.
    for (const std::string& name : names) {
        ::unlinkat(fd, name.c_str(), 0);
    }
    names.clear();
    if (created) {
        ::rmdir(directory.c_str());
        created = false;
    }
}

} // namespace framewell
