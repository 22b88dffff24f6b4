#pragma once

#include <optional>
#include <string>

namespace framewell {

// The folder that holds this user's instance lock and reopen socket. It must be private: whoever can
// write in it can take the lock or plant the socket and silence every launch, and whoever can enter it
// can talk to the socket. Held open for the life of the object, so what was checked stays what is used.
class RuntimeFolder {
public:
    // $XDG_RUNTIME_DIR when it is usable; else <temporaryFolder()>/framewell-<uid>, made 0700 when
    // missing. Usable means a directory (not a link to one) owned by this user and closed to others; a
    // folder that is not is never repaired or used. Nothing (with `problem` set) when neither is usable.
    static std::optional<RuntimeFolder> forThisUser(std::string& problem);
    // The same rules for explicit values (null: unset).
    static std::optional<RuntimeFolder> choose(const char* runtimeDir, const char* tmpDir,
                                               std::string& problem);
    // Where temporary files go: `tmpDir` ($TMPDIR) when it is an absolute path to a folder that exists,
    // else the system's own, /tmp. Without a trailing slash.
    static std::string temporaryFolder(const char* tmpDir);
    // `path` itself, created 0700 when `create` and it is missing.
    static std::optional<RuntimeFolder> open(const std::string& path, bool create, std::string& problem);

    RuntimeFolder(RuntimeFolder&& other) noexcept;
    RuntimeFolder& operator=(RuntimeFolder&&) = delete;
    ~RuntimeFolder();

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // An open descriptor of the folder, for creating files in it relative to what was checked.
    int descriptor() const { return fd_; }

private:
    RuntimeFolder(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

    std::string path_;
    int fd_;
};

} // namespace framewell
