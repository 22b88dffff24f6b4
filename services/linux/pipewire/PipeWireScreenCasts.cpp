#include "PipeWireScreenCasts.h"

#include "PipeWireConnection.h"
#include "text/UnicodeText.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace framewell {

PipeWireScreenCasts::PipeWireScreenCasts(std::shared_ptr<ProcessInfo> processes)
    : PipeWireScreenCasts(std::move(processes), &installedLibrary, defaultFirstAnswerWait) {
}

const PipeWireLibrary* PipeWireScreenCasts::installedLibrary() {
    return PipeWireLibrary::get();
}

PipeWireScreenCasts::PipeWireScreenCasts(std::shared_ptr<ProcessInfo> processes, Loader load,
                                         std::chrono::milliseconds firstAnswerWait)
    : processes_(std::move(processes)), load_(load), firstAnswerWait_(firstAnswerWait) {
}

PipeWireScreenCasts::~PipeWireScreenCasts() = default;

bool PipeWireScreenCasts::defaultSocketAbsent() {
    if (std::getenv("PIPEWIRE_REMOTE") != nullptr) {
        return false; // a remote of the user's choosing: the library resolves it
    }
    std::vector<std::filesystem::path> folders = {"/run/pipewire"}; // a system-wide daemon's
    for (const char* variable : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR", "USERPROFILE"}) {
        if (const char* folder = std::getenv(variable); folder != nullptr && *folder != '\0') {
            folders.insert(folders.begin(), folder);
            break;
        }
    }
    return std::none_of(folders.begin(), folders.end(), [](const std::filesystem::path& folder) {
        struct stat status{};
        return ::stat((folder / "pipewire-0").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
    });
}

ScreenCastsReading PipeWireScreenCasts::current() {
    // Loading the library and making a context costs more than the rest of a report (its plugins, its
    // configuration, a D-Bus connection): without the socket a client would connect to there is nothing to
    // load it for. Looked for again at each reading, so a daemon that starts later is found.
    if (!loaded_ && defaultSocketAbsent()) {
        return {.problem = ScreenCastsProblem::unreachable, .casts = {}};
    }
    // The library is loaded by the first reading, which runs on the scan thread, never at start-up.
    if (!loaded_) {
        loaded_ = true;
        if (const PipeWireLibrary* library = load_()) {
            connection_ = std::make_unique<PipeWireConnection>(*library, firstAnswerWait_);
        }
    }
    if (!connection_) {
        return {.problem = ScreenCastsProblem::noLibrary, .casts = {}};
    }
    return connection_->read([this](std::int32_t pid, const std::string& binary) {
        return processes_->startTime(pid, std::string(text::lastPathComponent(binary))).has_value();
    });
}

} // namespace framewell
