#pragma once

#include "model/DiagnosticSnapshot.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace framewell {

// The quits of the finding cards and of the standby rows, each its own. A press asks the app to quit, and
// the card (or row) shows the quit under way (its button disabled) until a scan that read the machine
// after the request, with the time the app was given, tells the outcome: it goes with the app, or the app
// still runs and it offers the forced quit, which waits for its own outcome the same way. Kept by the
// finding's id, so a later process that reuses the pid is not offered a forced quit it never refused, and
// a finding that moves between the cards and the rows keeps its quit.
class QuitProgress {
public:
    enum class Step {
        asking,  // the polite quit is under way
        refused, // the app still ran after it: the forced quit is offered
        forcing, // the forced quit is under way
    };

    // What the card of `finding` shows; nothing while no quit of it was pressed.
    std::optional<Step> stepFor(const CulpritFinding& finding) const;

    // A press on the card's quit button: whether it forces. Nothing while a quit of it is under way (the
    // button is disabled then).
    std::optional<bool> press(const CulpritFinding& finding);

    // The scan that tells how the quit of `findingId` went was requested as number `request`
    // (FramewellEngine::refresh).
    void awaitScan(const std::string& findingId, std::uint64_t request);

    // Takes the outcome from `snapshot`, whose scan answered the requests up to `answers`. A snapshot that
    // could not read the process table tells nothing: the next one is awaited.
    void follow(const DiagnosticSnapshot& snapshot, std::uint64_t answers);

private:
    struct Quit {
        Step step;
        std::uint64_t decidedBy = 0; // the request whose scan tells the outcome; 0 until it is requested
    };
    std::map<std::string, Quit> quits_;
};

} // namespace framewell
