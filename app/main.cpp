#include "engine/FramewellEngine.h"
#include "GuiEntry.h"
#include "model/SnapshotJson.h"
#include "PlatformWiring.h"
#include "services/posix/RunDeadline.h"
#include "services/posix/RunLoopMainQueue.h"
#include "services/posix/StandardOutput.h"
#include "services/simulated/CaptureFolder.h"
#include "services/simulated/MachineCapture.h"
#include "services/simulated/SimulatedMachine.h"
#include "text/UnicodeText.h"
#include "WatchCommand.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#ifndef FRAMEWELL_VERSION
#define FRAMEWELL_VERSION "0.0.0"
#endif

namespace {

constexpr std::string_view usage = R"(Usage: framewell [options]

Framewell finds out why copy-protected streaming video plays sound over a black picture: it looks for
running screen-capture, screen-sharing and remote-desktop apps, a busy screen-capture daemon, and
mirrored, virtual or wireless displays.

Options:
  --report          scan this machine once, print the plain-text report and exit
  --json            with --report: print the scan as JSON instead (see docs/report.md)
  --watch           keep scanning, and print the --report --json object as one line at the
                    first scan and at each change of what it found, until stopped
  --watch=waybar    the same lines for waybar's custom module (see docs/report.md)
  --simulate DIR    read the machine from DIR (ps.txt, system_profiler.txt, apps.json,
                    displays.json, machine.json, watchers.json) instead of this computer
  --capture DIR     write what this machine shows now into DIR (new or empty) as a
                    machine directory for --simulate, with your watchers.json, and exit
  --show-results    open the results window at launch
  --help            show this help and exit
  --version         show the version and exit
)";

struct CommandLine {
    bool report = false;
    bool json = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> simulate;
    std::optional<std::string> capture;
    std::optional<framewell::WatchFormat> watch;
    std::optional<std::string> error;
};

// Whole-argument matches only; anything unknown is ignored, as a desktop app launched by a shell
// or a session manager must.
CommandLine parse(const std::vector<std::string_view>& args) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--report") {
            line.report = true;
        } else if (args[i] == "--json") {
            line.json = true;
        } else if (args[i] == "--watch" || args[i] == "--watch=json") {
            line.watch = framewell::WatchFormat::json;
        } else if (args[i] == "--watch=waybar") {
            line.watch = framewell::WatchFormat::waybar;
        } else if (args[i].starts_with("--watch=")) {
            line.error = "--watch prints JSON lines, or waybar's with --watch=waybar";
        } else if (args[i] == "--help" || args[i] == "-h") {
            line.help = true;
        } else if (args[i] == "--version") {
            line.version = true;
        } else if (args[i] == "--simulate") {
            if (i + 1 >= args.size()) {
                line.error = "--simulate needs a machine directory";
            } else {
                line.simulate = std::string(args[++i]);
            }
        } else if (args[i] == "--capture") {
            if (i + 1 >= args.size()) {
                line.error = "--capture needs a directory to write to";
            } else {
                line.capture = std::string(args[++i]);
            }
        }
    }
    if (line.json && !line.report && !line.error) {
        line.error = "--json goes with --report";
    }
    if (line.watch && (line.report || line.capture) && !line.error) {
        line.error = "--watch runs until stopped: not with --report or --capture";
    }
    return line;
}

// One line on stderr. What it quotes (a path from the command line, a file's name or content) has its
// control characters replaced: a path holding a line feed cannot add a line, an escape cannot reach the
// terminal.
void complain(std::string_view line) {
    std::cerr << "framewell: " << framewell::text::printable(line) << "\n";
}

// All of a report or capture run, from the first look at the machine to the last byte written: room for
// the tools' own limit (20 s for a run of ps) and what follows it, never an endless wait, whatever an
// environment variable points the program at (a display that never answers, a time zone file that is a
// FIFO).
constexpr std::chrono::seconds runTimeLimit{30};

// The limit, shortened by FRAMEWELL_RUN_SECONDS (a whole number of seconds from 1), so that a test of
// the deadline need not wait out all of it; never lengthened.
std::chrono::seconds runLimit() {
    const char* given = std::getenv("FRAMEWELL_RUN_SECONDS");
    if (given == nullptr) {
        return runTimeLimit;
    }
    const std::string_view text(given);
    long seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || seconds < 1 ||
        seconds >= runTimeLimit.count()) {
        return runTimeLimit;
    }
    return std::chrono::seconds(seconds);
}

// 0 once `text` is all on standard output; else 1, after one line saying why.
int writeReport(std::string_view text) {
    const int error = framewell::StandardOutput::write(text);
    if (error == 0) {
        return 0;
    }
    complain(std::string("the report could not be written: ") +
             (error == EBADF ? "standard output is closed" : std::strerror(error)));
    return 1;
}

// Reads the machine, then writes it into `directory`. A deadline that passes while the files are being
// written leaves none of them behind, as a write that fails does.
int capture(const framewell::MachineServices& machine, const std::string& directory,
            framewell::RunDeadline& deadline) {
    try {
        const framewell::MachineFiles captured = framewell::MachineCapture(machine).capture();
        if (captured.userCatalog.state == framewell::UserCatalogFile::Contents::State::unreadable) {
            complain(captured.userCatalogName + ": " + captured.userCatalog.problem + "; not copied");
        }
        framewell::CaptureFolder folder(directory);
        deadline.setBeforeExit([tools = machine.childProcesses, discard = folder.discarder()] {
            tools->stop();
            discard();
        });
        auto files = framewell::MachineCapture::write(captured, folder);
        std::string names;
        for (const auto& name : files) {
            names += (names.empty() ? "" : ", ") + name;
        }
        std::cout << "framewell: wrote " << names << " to " << framewell::text::printable(directory) << "\n";
        return std::cout.good() ? 0 : 1;
    } catch (const framewell::MachineCaptureError& error) {
        complain(error.what());
        return 2;
    }
}

// Ends a report run once its text is out (written with write(2), nothing buffered) and its scan stopped
// (stopScanning ended any tool it ran): what the scan keeps for a next poll that never comes (the process
// table's open files, the PipeWire connection and its thread, the libraries' caches) is left to the
// kernel, which ends it all at exit anyway, instead of being torn down piece by piece.
[[noreturn]] void endReport(int status) {
    std::_Exit(status);
}

// One scan through the engine, exactly as the tray app gets it (muted names from the settings included):
// start the engine on a run loop of our own and wait for the first snapshot it publishes.
[[noreturn]] void printReport(framewell::MachineServices machine, bool json) {
    auto loop = std::make_shared<framewell::RunLoopMainQueue>();
    framewell::Services services = framewell::platform::commandLineServices(std::move(machine), loop);
    std::shared_ptr<framewell::DateFormatter> dates = services.dates;
    auto engine = framewell::FramewellEngine::create(std::move(services));
    bool published = false;
    auto token = engine->observeWillChange([&](framewell::EngineProperty property) {
        published = published || property == framewell::EngineProperty::snapshot;
    });
    // Observers hear of a change before it is stored; the condition is checked after each task, by when
    // the publish step has stored the snapshot.
    loop->runUntil([&] { return published; });
    // A poll may have started another scan meanwhile: it ends here, before the statics it reads do.
    engine->stopScanning();
    const framewell::DiagnosticSnapshot snapshot = engine->snapshot();
    if (json) {
        // JSON escapes every control character itself; its bytes are the same for a terminal and a pipe.
        endReport(writeReport(framewell::snapshotJson(snapshot) + "\n"));
    }
    // A terminal gets the machine's texts (a machine folder that someone else may have written) with their
    // control characters replaced. A pipe or a file gets the report byte for byte, as the
    // clipboard does: what reads it there is a program or a support ticket, which should see exactly what
    // the machine showed.
    const auto texts = ::isatty(STDOUT_FILENO) ? framewell::DiagnosticSnapshot::RecordTexts::printable
                                               : framewell::DiagnosticSnapshot::RecordTexts::verbatim;
    // The date once, for this report alone.
    std::string report = snapshot.plainEnglishReport(dates->mediumDateShortTime(snapshot.checkedAt), texts);
    if (!report.ends_with('\n')) {
        report += '\n'; // a Mac's report, whose last line the design leaves open
    }
    endReport(writeReport(report));
}

} // namespace

int main(int argc, char** argv) {
    framewell::StandardOutput::guardStandardStreams();
    std::vector<std::string_view> args(argv + 1, argv + argc);
    CommandLine line = parse(args);
    if (line.error) {
        complain(*line.error);
        return 2;
    }
    if (line.help) {
        std::cout << usage;
        return 0;
    }
    if (line.version) {
        std::cout << "framewell " << FRAMEWELL_VERSION << "\n";
        return 0;
    }

    const bool tray = !line.report && !line.capture && !line.watch;
    if (tray) {
        // Before the machine is read, whose display connections would wait on a silent server again.
        if (auto missing = framewell::platform::graphicalSessionUnavailable()) {
            complain(*missing);
            return 1;
        }
    }
    std::optional<framewell::RunDeadline> deadline;
    if (line.report || line.capture) {
        const std::chrono::seconds limit = runLimit();
        deadline.emplace(limit,
                         std::string("framewell: the ") + (line.capture ? "capture" : "report") +
                             " took longer than " + std::to_string(limit.count()) + " s and was stopped",
                         1);
    }
    framewell::MachineServices machine;
    if (line.simulate) {
        try {
            machine = framewell::SimulatedMachine::load(*line.simulate)->services();
        } catch (const framewell::MachineFileError& error) {
            complain(error.what());
            return 2;
        }
    } else {
        machine = framewell::platform::realMachine();
    }
    if (tray) {
        framewell::Services services = framewell::platform::commandLineServices(std::move(machine), nullptr);
        return framewell::runGui(std::move(services), argc, argv);
    }
    if (line.watch) {
        // No deadline for the whole run: each scan has its own bound (WatchCommand).
        return framewell::watch(std::move(machine), *line.watch);
    }
    deadline->setBeforeExit([tools = machine.childProcesses] { tools->stop(); });
    if (line.capture) {
        return capture(machine, *line.capture, *deadline);
    }
    printReport(std::move(machine), line.json);
}
