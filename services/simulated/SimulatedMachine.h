#pragma once

#include "MachineFormat.h"
#include "services/Services.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace framewell {

// A file of a machine directory that could not be read or is malformed. what() is one line that names
// the file and says what is wrong.
class MachineFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SimulatedApp {
    RunningApplication app;
    bool refusesQuit = false; // leaves only to a forced quit
};

struct SimulatedDisplay {
    DisplayId id;
    bool inMirrorSet = false;
};

// The parsed contents of a machine directory (MachineFormat), each at what an absent file means. The parse
// functions throw std::invalid_argument with a one-line reason that does not name the file; the write
// functions give what the parse functions read back.
struct MachineFiles {
    std::optional<std::string> psOutput;       // absent: ps cannot start
    std::optional<std::string> profilerOutput; // absent: the system profiler cannot start
    std::vector<SimulatedApp> apps;            // absent: none
    // Absent: one display, not mirrored.
    std::int32_t displayError = 0;
    std::vector<SimulatedDisplay> displays{{.id = 1, .inMirrorSet = false}};
    // Absent: no row is this program's, and a Mac.
    std::int32_t ownPid = -1;
    Platform platform = Platform::mac;
    // A Linux machine's screen casts. Absent: the cast service could not be reached, so a machine
    // captured before casts were captured is never taken for one without a cast. A Mac has no such file
    // (its capture daemon is in ps.txt), and one that is there goes unused.
    ScreenCastsReading screenCasts{.problem = ScreenCastsProblem::unreachable, .casts = {}};
    // Absent: none. The name is how messages name the file; load() makes it the path.
    UserCatalogFile::Contents userCatalog;
    std::string userCatalogName{MachineFormat::userCatalog};

    static std::vector<SimulatedApp> parseApps(std::string_view json);
    static void parseDisplays(std::string_view json, MachineFiles& into);
    static void parseMachine(std::string_view json, MachineFiles& into);
    static void parseScreenCasts(std::string_view json, MachineFiles& into);

    static std::string writeApps(const MachineFiles& files);
    static std::string writeDisplays(const MachineFiles& files);
    static std::string writeMachine(const MachineFiles& files);
    static std::string writeScreenCasts(const MachineFiles& files);
};

// A machine read from a directory of captured outputs: the tests' fake and the user's --simulate DIR.
// Quit requests and signals change it in memory (the next scan no longer sees the process); nothing is
// ever written back to the directory. Thread-safe: the scan thread reads while the main thread quits.
class SimulatedMachine final : public ChildProcesses,
                               public ProcessInfo,
                               public Workspace,
                               public DisplayServices,
                               public Signals,
                               public ScreenCasts,
                               public std::enable_shared_from_this<SimulatedMachine> {
public:
    // Throws MachineFileError for a missing directory, or a file that is malformed, too large or there but
    // unreadable (see readMachineFile).
    static std::shared_ptr<SimulatedMachine> load(const std::filesystem::path& directory);
    static std::shared_ptr<SimulatedMachine> fromFiles(MachineFiles files);

    // The machine as the services a scan reads and the actions use; all of them but the user's catalog
    // file (which never changes) share this object.
    MachineServices services();

    std::optional<std::string> run(const std::string& executable,
                                   const std::vector<std::string>& arguments) override;
    std::int32_t ownPid() const override;
    // A start time while ps.txt still holds a row for `pid` whose command's last path component is
    // `processName`: the row's elapsed time, which never moves here.
    std::optional<ProcessStartTime> startTime(std::int32_t pid,
                                              const std::string& processName) const override;
    bool isRunning(std::int32_t pid, const std::string& processName,
                   ProcessStartTime startedAt) const override;
    std::vector<RunningApplication> runningApplications() override;
    std::optional<RunningApplication> applicationWithPid(std::int32_t pid) override;
    bool terminate(const RunningApplication& app) override;
    bool forceTerminate(const RunningApplication& app) override;
    // Nothing: a captured machine tells its applications, not whose its other processes are.
    std::optional<FileUrl> ownProcessExecutable(std::int32_t) override { return std::nullopt; }
    bool revealInFileManager(const FileUrl& item) override;
    ActiveDisplayList activeDisplayList(std::uint32_t maxCount) override;
    bool isInMirrorSet(DisplayId display) override;
    bool send(std::int32_t pid, int signal) override;
    // The casts of screencasts.json, less those of the processes that quit since.
    ScreenCastsReading current() override;

    // What was asked of the machine, for tests and the demo.
    struct Request {
        std::string kind; // "terminate", "forceTerminate", "signal", "reveal"
        std::int32_t pid = 0;
        int signal = 0;
        std::string path;
        bool operator==(const Request&) const = default;
    };
    std::vector<Request> requests() const;

private:
    explicit SimulatedMachine(MachineFiles files) : files_(std::move(files)) {}
    void removeProcessLocked(std::int32_t pid);
    bool hasProcessLocked(std::int32_t pid) const;

    mutable std::mutex mutex_;
    MachineFiles files_;
    std::vector<Request> requests_;
};

} // namespace framewell
