#include "PipeWireScreenCasts.h"

#include "PipeWireConnection.h"
#include "text/UnicodeText.h"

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

ScreenCastsReading PipeWireScreenCasts::current() {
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
