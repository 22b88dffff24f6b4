/*
 * Turns a pid into the program it runs by reading that process's folder under `procRoot`. `read`
 * needs the exe link to resolve, then adds a Flatpak id and a snap name from two bounded file
 * reads, each parsed by a pure text function that gives an empty string when nothing matches.
 * `ownExecutable` takes the same link but first compares the folder's owner with our uid. No state
 * is kept between calls.
 */
#include "ProcessProgram.h"

#include "services/posix/BoundedFile.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace framewell {

namespace {

constexpr std::size_t maxInfoSize = 64 * 1024;

// The result is a view into the caller's text, so it lives no longer than that text. A trailing
// '\r' goes too, which lets CRLF lines compare equal.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

} // namespace

std::string ProcessProgram::flatpakIdOf(std::string_view info) {
    bool inApplication = false;
    while (!info.empty()) {
        std::string_view line = trimmed(info.substr(0, info.find('\n')));
        // The +1 drops the newline as well; the min covers a last line without one, where it would
        // pass the end.
        info.remove_prefix(std::min(info.size(), info.substr(0, info.find('\n')).size() + 1));
        if (line.starts_with('[')) {
            inApplication = line == "[Application]";
        } else if (inApplication && line.starts_with("name")) {
            // A longer key such as "names=x" leaves "s=x" here, fails the '=' test and is skipped.
            std::string_view rest = trimmed(line.substr(4));
            if (rest.starts_with('=')) {
                return std::string(trimmed(rest.substr(1)));
            }
        }
    }
    return {};
}

std::string ProcessProgram::snapOf(std::string_view cgroups) {
    // "0::/user.slice/user-1000.slice/user@1000.service/app.slice/snap.firefox.firefox-1f2e.scope"
    for (std::size_t at = cgroups.find("/snap."); at != std::string_view::npos;
         at = cgroups.find("/snap.", at + 1)) {
        std::string_view rest = cgroups.substr(at + 6);
        std::string_view name = rest.substr(0, rest.find_first_of(".\n/"));
        // The name must end at a dot: "/snap.firefox.firefox-1f2e.scope" gives "firefox", while
        // "/snap.firefox/" is passed over and the search goes on.
        if (!name.empty() && rest.size() > name.size() && rest[name.size()] == '.') {
            return std::string(name);
        }
    }
    return {};
}

std::optional<std::filesystem::path> ProcessProgram::ownExecutable(std::int32_t pid,
                                                                   const std::filesystem::path& procRoot) {
    if (pid <= 0) {
        return std::nullopt;
    }
    // Root reads every process's exe link: whose the process is must be asked apart.
    struct stat info {};
    const std::filesystem::path dir = procRoot / std::to_string(pid);
    if (::stat(dir.c_str(), &info) != 0 || info.st_uid != ::getuid()) {
        return std::nullopt;
    }
    char target[PATH_MAX];
    ssize_t length = ::readlink((dir / "exe").c_str(), target, sizeof target);
    // readlink cuts a long target silently and adds no terminator, so a completely filled buffer
    // counts as failure.
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) {
        return std::nullopt; // gone, or a kernel thread
    }
    return std::filesystem::path(std::string(target, static_cast<std::size_t>(length)));
}

std::optional<DesktopEntryIndex::Program> ProcessProgram::read(std::int32_t pid,
                                                               const std::filesystem::path& procRoot) {
    if (pid <= 0) {
        return std::nullopt;
    }
    const std::filesystem::path dir = procRoot / std::to_string(pid);
    char target[PATH_MAX];
    ssize_t length = ::readlink((dir / "exe").c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) {
        return std::nullopt; // gone, another user's process, or a kernel thread
    }
    DesktopEntryIndex::Program program;
    program.executable = std::string(target, static_cast<std::size_t>(length));
    // Going through the process's own root link finds the file as its sandbox sees it, not the
    // host's.
    const BoundedFile::Result info = BoundedFile::read(dir / "root" / ".flatpak-info", maxInfoSize);
    if (info.outcome == BoundedFile::Outcome::read) {
        program.flatpakId = flatpakIdOf(info.bytes);
    }
    const BoundedFile::Result cgroup = BoundedFile::read(dir / "cgroup", maxInfoSize);
    if (cgroup.outcome == BoundedFile::Outcome::read) {
        program.snapInstance = snapOf(cgroup.bytes);
    }
    return program;
}

} // namespace framewell
