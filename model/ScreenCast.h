#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace framewell {

// What a cast's video comes from, as far as the cast service lets it be told.
enum class ScreenCastSource {
    screen,       // a screen or a window: the compositor's or a screen-cast portal's stream
    unidentified, // a video source that is neither known to be a screen nor known to be a camera
};

// One video stream running now from a screen (or a source that cannot be told from one) into an app: a
// screen cast, a screen share, a recording, a remote-desktop session.
struct ScreenCast {
    std::string appName;             // the receiving app as it names itself to the cast service; may be empty
    std::optional<std::int32_t> pid; // the receiving app's process, when the service could tell it
    std::string sourceName;          // what is cast, as the service names the source (one line)
    ScreenCastSource source;

    bool operator==(const ScreenCast&) const = default;
};

// Why the cast service could not be asked. Every reading that has one saw nothing because it could not
// look: it never stands for "no cast".
enum class ScreenCastsProblem {
    noLibrary,   // the service's client library is not installed
    unreachable, // no cast service runs, or it refused the connection
    noAnswer,    // it took the connection but has not answered yet
};

// The casts running now, or why they could not be read.
struct ScreenCastsReading {
    std::optional<ScreenCastsProblem> problem; // set: casts is empty and means nothing
    std::vector<ScreenCast> casts;

    bool operator==(const ScreenCastsReading&) const = default;
};

} // namespace framewell
