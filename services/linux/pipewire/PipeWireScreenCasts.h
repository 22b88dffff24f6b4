#pragma once

#include "services/ProcessInfo.h"
#include "services/ScreenCasts.h"

#include <chrono>
#include <memory>

namespace framewell {

struct PipeWireLibrary;
class PipeWireConnection;

// The screen casts of a Linux desktop, from PipeWire's registry (PipeWireGraph says what counts as a cast
// and how a screen is told from a camera). libpipewire-0.3 is loaded on the first reading: without it the
// reading is noLibrary; without a daemon, unreachable (told without loading it when its socket is not
// there). The connection is kept between readings on a thread
// of its own, which wakes only when the daemon tells a change, so a reading costs a copy under a lock.
class PipeWireScreenCasts final : public ScreenCasts {
public:
    // `processes` checks the pid of an app whose connection a portal opened (see PipeWireGraph).
    explicit PipeWireScreenCasts(std::shared_ptr<ProcessInfo> processes);
    // The same with the library that `load` gives (null: not installed) and a first-answer wait of a
    // test's choosing.
    using Loader = const PipeWireLibrary* (*)();
    PipeWireScreenCasts(std::shared_ptr<ProcessInfo> processes, Loader load,
                        std::chrono::milliseconds firstAnswerWait);
    ~PipeWireScreenCasts() override;

    ScreenCastsReading current() override;

    // The loader of the one-argument constructor: libpipewire as installed (PipeWireLibrary::get).
    static const PipeWireLibrary* installedLibrary();

    // Whether PipeWire's default remote has no socket: PIPEWIRE_REMOTE is unset and "pipewire-0" is not a
    // socket in the runtime folder the library would look in (PIPEWIRE_RUNTIME_DIR, else XDG_RUNTIME_DIR,
    // else USERPROFILE) nor in /run/pipewire. A remote that the client configuration names is not
    // followed: such a daemon is reached once the environment names it.
    static bool defaultSocketAbsent();

    // How long the first reading on a new connection waits for the daemon's first full answer.
    static constexpr std::chrono::milliseconds defaultFirstAnswerWait{500};

private:
    std::shared_ptr<ProcessInfo> processes_;
    Loader load_;
    std::chrono::milliseconds firstAnswerWait_;
    bool loaded_ = false;
    std::unique_ptr<PipeWireConnection> connection_; // null: not loaded yet, or no library
};

} // namespace framewell
