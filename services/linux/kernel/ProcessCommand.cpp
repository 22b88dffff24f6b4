#include "ProcessCommand.h"

#include "model/PsTableText.h"
#include "text/UnicodeText.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace framewell {

namespace {

// A link's target, or nothing when it cannot be read or is longer than a path may be.
std::optional<std::string> readLink(int folder, const std::string& name) {
    char buffer[4096];
    const ssize_t got = ::readlinkat(folder, name.c_str(), buffer, sizeof buffer);
    if (got <= 0 || static_cast<std::size_t>(got) >= sizeof buffer) {
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(got));
}

// The argument block, at most `limit` bytes of it: one read, which gives the whole block up to the count
// asked for. Nothing when it cannot be opened.
std::optional<std::string> readArguments(int folder, const std::string& name, std::size_t limit) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string bytes(limit, '\0');
    ssize_t got = 0;
    do {
        got = ::read(fd, bytes.data(), limit);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// At most `limit` bytes of a regular file, never waiting on a pipe or a device put there under that name
// (a sandbox's root is the sandboxed program's to furnish); nothing when it cannot be opened.
std::optional<std::string> readBounded(int folder, const std::string& name, std::size_t limit) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.emplace(limit, '\0');
        std::size_t have = 0;
        while (have < limit) {
            const ssize_t got = ::read(fd, bytes->data() + have, limit - have);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            have += static_cast<std::size_t>(got);
        }
        bytes->resize(have);
    }
    ::close(fd);
    return bytes;
}

// The words of an argument block: split at its NULs, or, for a title that the program rewrote into one
// string (no NUL inside it), at its spaces.
std::vector<std::string_view> argumentWords(std::string_view arguments) {
    while (!arguments.empty() && arguments.back() == '\0') {
        arguments.remove_suffix(1);
    }
    const char separator = arguments.find('\0') == std::string_view::npos ? ' ' : '\0';
    std::vector<std::string_view> words;
    while (!arguments.empty()) {
        const std::size_t end = std::min(arguments.find(separator), arguments.size());
        if (end > 0) {
            words.push_back(arguments.substr(0, end));
        }
        arguments.remove_prefix(std::min(end + 1, arguments.size()));
    }
    return words;
}

// The [Instance] app-path of a sandbox's /.flatpak-info: where its /app lies on this machine.
std::optional<std::string> flatpakAppPath(int folder, const std::string& prefix) {
    auto info = readBounded(folder, prefix + "root/.flatpak-info", 16384);
    if (!info) {
        return std::nullopt;
    }
    std::string_view rest = *info;
    bool inInstance = false;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (line.starts_with('[')) {
            inInstance = line == "[Instance]";
        } else if (constexpr std::string_view key = "app-path="; inInstance && line.starts_with(key)) {
            const std::string_view path = line.substr(key.size());
            if (path.starts_with('/')) {
                return std::string(path);
            }
        }
    }
    return std::nullopt;
}

// The folder prefix ("PID/task/TID/") of a thread of the process at `prefix` whose executable can be read:
// one that has not ended. A few are tried: the first live one does, and a process of thousands of threads
// costs no more.
std::optional<std::string> liveThread(int folder, const std::string& prefix) {
    const int tasks = ::openat(folder, (prefix + "task").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = tasks < 0 ? nullptr : ::fdopendir(tasks);
    if (!dir) {
        if (tasks >= 0) {
            ::close(tasks);
        }
        return std::nullopt;
    }
    std::optional<std::string> found;
    int tried = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') {
            continue;
        }
        const std::string thread = prefix + "task/" + entry->d_name + "/";
        if (readLink(folder, thread + "exe")) {
            found = thread;
            break;
        }
        if (++tried == 16) {
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

bool ProcessCommand::commandNameNames(std::string_view commandName, std::string_view fileName) {
    return !commandName.empty() && (commandName == fileName || (commandName.size() == commandNameLength &&
                                                                fileName.starts_with(commandName)));
}

ProcessCommand ProcessCommand::named(std::string commandName) {
    ProcessCommand command;
    command.path_ = std::move(commandName);
    return command;
}

ProcessCommand ProcessCommand::read(int folder, const std::string& prefix, const ProcStat& stat) {
    if (stat.isKernelThread()) {
        return named(stat.commandName);
    }
    if (stat.leaderEndedBeforeOthers()) {
        if (auto thread = liveThread(folder, prefix)) {
            return readFrom(folder, *thread, stat);
        }
    }
    return readFrom(folder, prefix, stat);
}

ProcessCommand ProcessCommand::readFrom(int folder, const std::string& prefix, const ProcStat& stat) {
    ProcessCommand command;
    auto executable = readLink(folder, prefix + "exe");
    if (!executable) {
        const auto words = argumentWords(command.arguments(folder, prefix));
        command.path_ = words.empty() ? stat.commandName : std::string(words.front());
        return command;
    }
    constexpr std::string_view deleted = " (deleted)";
    if (executable->ends_with(deleted)) {
        executable->resize(executable->size() - deleted.size());
    }
    command.executable_ = *executable;
    command.path_ = std::move(*executable);
    if (!commandNameNames(stat.commandName, text::lastPathComponent(command.path_))) {
        const auto words = argumentWords(command.arguments(folder, prefix));
        auto named = std::find_if(
            words.begin() + std::min<std::size_t>(words.size(), 1), words.end(), [&](std::string_view word) {
                return commandNameNames(stat.commandName, text::lastPathComponent(word));
            });
        if (named != words.end()) {
            command.path_ = std::string(*named);
        } else if (!words.empty() && words.front().starts_with('/') &&
                   commandNameNames(stat.commandName, text::lastPathComponent(words.front()))) {
            command.path_ = std::string(words.front());
        }
    }
    if (constexpr std::string_view sandboxed = "/app/"; command.path_.starts_with(sandboxed)) {
        if (auto appPath = flatpakAppPath(folder, prefix)) {
            command.path_ = *appPath + command.path_.substr(sandboxed.size() - 1);
        }
    }
    return command;
}

const std::string& ProcessCommand::arguments(int folder, const std::string& prefix) {
    if (!arguments_) {
        arguments_ = readArguments(folder, prefix + "cmdline", argumentsLimit).value_or(std::string());
    }
    return *arguments_;
}

void ProcessCommand::readHelperSwitch(int folder, const std::string& prefix) {
    for (std::string_view word : argumentWords(arguments(folder, prefix))) {
        if (word.starts_with("--type=")) {
            helperSwitch_ = std::string(word.substr(0, 64));
            return;
        }
    }
}

std::string ProcessCommand::text() const {
    return psCommandText(helperSwitch_.empty() ? path_ : path_ + " " + helperSwitch_);
}

} // namespace framewell
