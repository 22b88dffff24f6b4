#include "WatchCommand.h"

#include "engine/FramewellEngine.h"
#include "engine/UnfinishedScan.h"
#include "model/SeenDifference.h"
#include "model/SnapshotJson.h"
#include "model/WaybarLine.h"
#include "PlatformWiring.h"
#include "services/posix/RunLoopMainQueue.h"
#include "services/posix/StandardOutput.h"
#include "services/posix/StopRequests.h"
#include "text/UnicodeText.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <optional>

namespace framewell {

namespace {

using namespace std::chrono_literals;

// A scan runs ps within 20 s and asks the rest within bounds of their own: one that has not published
// after this is told as a scan that did not look.
constexpr std::chrono::seconds scanTimeLimit{30};
// What a stop leaves the run to end in: a line half written to a reader that stopped reading, or a scan
// that waits on a display server that never answers, must not keep it.
constexpr std::chrono::milliseconds stopGrace = 3s;

void complain(const std::string& line) {
    std::cerr << "framewell: " << text::printable(line) << "\n";
}

// The lines of one watch, on the run loop's thread.
class Watch {
public:
    Watch(std::shared_ptr<FramewellEngine> engine, std::shared_ptr<RunLoopMainQueue> loop, WatchFormat format,
          bool castService, StopRequests& stops)
        : engine_(std::move(engine)), loop_(std::move(loop)), format_(format), castService_(castService),
          stops_(stops) {
        // Observers hear of a snapshot before it is stored: the line is made on the loop's next turn.
        observation_ = engine_->observeWillChange([this](EngineProperty property) {
            if (property == EngineProperty::snapshot) {
                loop_->post([this] { published(); });
            }
        });
        armOverdue();
    }
    ~Watch() {
        if (overdue_) {
            overdue_->cancel();
        }
    }

    // Ends the watch with `status` once the current task is done.
    void end(int status) {
        if (!status_) {
            status_ = status;
        }
    }
    std::optional<int> status() const { return status_; }

private:
    void published() {
        armOverdue();
        show(engine_->snapshot());
    }

    void armOverdue() {
        if (overdue_) {
            overdue_->cancel();
        }
        // Once for each time scans stop publishing: the next publish arms it again.
        overdue_ = loop_->postAfter(std::chrono::duration<double>(scanTimeLimit).count(), [this] {
            complain("no scan has finished for " + std::to_string(scanTimeLimit.count()) +
                     " s; the machine reads as not checked until one does");
            show(unfinishedScan(engine_->profile(), castService_, engine_->snapshot(),
                                std::chrono::system_clock::now()));
        });
    }

    void show(const DiagnosticSnapshot& snapshot) {
        if (status_ || (shown_ && !seenDifferently(*shown_, snapshot))) {
            return;
        }
        shown_ = snapshot;
        const std::string line =
            (format_ == WatchFormat::waybar ? waybarLine(snapshot)
                                            : snapshotJson(snapshot, JsonLayout::oneLine)) +
            "\n";
        const int error = StandardOutput::write(line);
        if (error == EPIPE) {
            // The reader went: nothing more to say, and no one to say it to.
            end(0);
        } else if (error != 0) {
            complain(std::string("a line could not be written: ") +
                     (error == EBADF ? "standard output is closed" : std::strerror(error)));
            end(1);
        }
        if (status_) {
            stops_.stop(*status_);
        }
    }

    std::shared_ptr<FramewellEngine> engine_;
    std::shared_ptr<RunLoopMainQueue> loop_;
    WatchFormat format_;
    bool castService_;
    StopRequests& stops_;
    std::shared_ptr<void> observation_;
    std::shared_ptr<WorkItem> overdue_;
    std::optional<DiagnosticSnapshot> shown_;
    std::optional<int> status_;
};

} // namespace

int watch(MachineServices machine, WatchFormat format) {
    auto loop = std::make_shared<RunLoopMainQueue>();
    // What stops the watch from outside reaches the loop as a task; a cause it tells needs no words.
    std::optional<Watch> lines;
    bool stopped = false;
    StopRequests stops([loop, &stopped](StopRequests::Cause) { loop->post([&stopped] { stopped = true; }); },
                       stopGrace);
    const bool castService = machine.screenCasts != nullptr;
    std::shared_ptr<FramewellEngine> engine =
        FramewellEngine::create(platform::commandLineServices(std::move(machine), loop));
    lines.emplace(engine, loop, format, castService, stops);
    loop->runUntil([&] { return stopped || lines->status().has_value(); });
    const int status = lines->status().value_or(0);
    lines.reset();
    // The tools a scan waits for are stopped first; a scan that still hangs is left to the grace.
    engine->stopScanning();
    return status;
}

} // namespace framewell
