// The simulated machine's JSON loaders on arbitrary bytes. Each one either returns a value or throws
// std::invalid_argument with a one-line reason; anything else escaping is a bug (it would end
// `--simulate DIR` with an unhandled exception instead of naming the file). Loaded applications then go
// through a scan, which must build its findings from them, and loaded screen casts through a round trip.
#include "engine/CulpritScan.h"
#include "Require.h"
#include "services/simulated/SimulatedMachine.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using namespace framewell;
using fuzz::require;

template <typename Load> bool loads(Load&& load) {
    try {
        load();
        return true;
    } catch (const std::invalid_argument& error) {
        const std::string_view reason = error.what();
        require(!reason.empty() && reason.find_first_of("\r\n") == std::string_view::npos,
                "a loader's reason is one line");
        return false;
    }
}

// Every loaded app gets a process that the catalog knows (Zoom), so each one reaches the finding builder.
void scanApps(const std::vector<SimulatedApp>& apps) {
    MachineFiles files;
    files.psOutput.emplace();
    for (const SimulatedApp& simulated : apps) {
        require(!simulated.app.bundleURL ||
                    FileUrl::fromString(simulated.app.bundleURL->toString()) == simulated.app.bundleURL,
                "a bundle URL survives a round trip");
        *files.psOutput +=
            std::to_string(simulated.app.pid) + " 7.0 01:00 /Applications/zoom.us.app/zoom.us\n";
    }
    files.apps = apps;
    auto machine = SimulatedMachine::fromFiles(std::move(files));
    CulpritScan scan(machine->services(), [] { return std::chrono::system_clock::time_point(); });
    const DiagnosticSnapshot snapshot = scan.scan({}).snapshot;
    require(snapshot.standbyFindings.empty(), "processes above Zoom's threshold are active");
    for (const CulpritFinding& finding : snapshot.activeFindings) {
        // A later application with the same pid replaces an earlier one.
        const RunningApplication* app = nullptr;
        for (const SimulatedApp& simulated : apps) {
            if (simulated.app.pid == finding.pid) {
                app = &simulated.app;
            }
        }
        require(finding.name == (app && app->localizedName ? *app->localizedName : "Zoom"),
                "the finding is named after its application");
        require(finding.bundleId == (app ? app->bundleIdentifier : std::nullopt) &&
                    finding.appURL == (app ? app->bundleURL : std::nullopt),
                "bundle identifier and URL come from the application");
        require(finding.canQuit == (app && app->activationPolicy == ActivationPolicy::regular),
                "only a regular application can be quit");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::vector<SimulatedApp> apps;
    if (loads([&] { apps = MachineFiles::parseApps(text); })) {
        scanApps(apps);
    }
    MachineFiles displays;
    if (loads([&] { MachineFiles::parseDisplays(text, displays); })) {
        auto machine = SimulatedMachine::fromFiles(std::move(displays));
        const ActiveDisplayList list = machine->activeDisplayList(16);
        require(list.ids.size() <= 16, "the display list holds at most what was asked for");
    }
    loads([&] {
        MachineFiles files;
        MachineFiles::parseMachine(text, files);
    });
    MachineFiles casts;
    if (loads([&] { MachineFiles::parseScreenCasts(text, casts); })) {
        for (const ScreenCast& cast : casts.screenCasts.casts) {
            require(cast.appName.find_first_of("\r\n") == std::string::npos &&
                        cast.sourceName.find_first_of("\r\n") == std::string::npos,
                    "a cast's names are one line each");
        }
        MachineFiles again;
        MachineFiles::parseScreenCasts(MachineFiles::writeScreenCasts(casts), again);
        require(again.screenCasts == casts.screenCasts, "the casts survive a round trip");
    }
    return 0;
}
