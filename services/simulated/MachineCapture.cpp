#include "MachineCapture.h"

#include "CaptureFolder.h"
#include "model/PsTableText.h"

#include <nlohmann/json.hpp>

namespace framewell {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The same tool invocations SimulatedMachine answers from ps.txt and system_profiler.txt.
const std::string psTool = "/bin/ps";
const std::vector<std::string> psArguments{"-axo", "pid=,pcpu=,etime=,comm="};
const std::string profilerTool = "/usr/sbin/system_profiler";
const std::vector<std::string> profilerArguments{"SPDisplaysDataType"};

const char* policyName(ActivationPolicy policy) {
    switch (policy) {
    case ActivationPolicy::regular:
        return "regular";
    case ActivationPolicy::accessory:
        return "accessory";
    case ActivationPolicy::prohibited:
        break;
    }
    return "prohibited";
}

json optionalText(const std::optional<std::string>& text) {
    return text ? json(*text) : json(nullptr);
}

json appsDocument(const std::vector<SimulatedApp>& apps) {
    json list = json::array();
    for (const SimulatedApp& simulated : apps) {
        const RunningApplication& app = simulated.app;
        json entry{
            {"pid", app.pid},
            {"localizedName", optionalText(app.localizedName)},
            {"bundleIdentifier", optionalText(app.bundleIdentifier)},
            {"bundleURL", app.bundleURL ? json(app.bundleURL->toString()) : json(nullptr)},
            {"activationPolicy", policyName(app.activationPolicy)},
        };
        if (simulated.refusesQuit) {
            entry["refusesQuit"] = true;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

json displaysDocument(const MachineFiles& files) {
    json displays = json::array();
    for (const SimulatedDisplay& display : files.displays) {
        displays.push_back({{"id", display.id}, {"inMirrorSet", display.inMirrorSet}});
    }
    return {{"error", files.displayError}, {"displays", displays}};
}

// Text fields are written as they came; a name that is not UTF-8 is written with replacement characters
// rather than failing the whole capture.
std::string dump(const json& document) {
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace

MachineCapture::MachineCapture(MachineServices machine) : machine_(std::move(machine)) {
}

MachineFiles MachineCapture::capture() const {
    MachineFiles files;
    if (machine_.processTable) {
        // In the columns of the tool that a replay answers from ps.txt.
        auto rows = machine_.processTable->read();
        files.psOutput = rows ? std::optional(psTableText(*rows)) : std::nullopt;
    } else {
        files.psOutput = machine_.childProcesses->run(psTool, psArguments);
    }
    files.profilerOutput = machine_.childProcesses->run(profilerTool, profilerArguments);
    for (RunningApplication& app : machine_.workspace->runningApplications()) {
        files.apps.push_back({.app = std::move(app), .refusesQuit = false});
    }
    ActiveDisplayList list = machine_.displays->activeDisplayList(maxDisplays);
    files.displayError = list.error;
    files.displays.clear();
    if (list.error == 0) {
        for (DisplayId id : list.ids) {
            files.displays.push_back({.id = id, .inMirrorSet = machine_.displays->isInMirrorSet(id)});
        }
    }
    files.ownPid = machine_.processInfo->ownPid();
    files.platform = machine_.platform;
    if (machine_.userCatalog) {
        files.userCatalogName = machine_.userCatalog->name();
        files.userCatalog = machine_.userCatalog->read();
    }
    return files;
}

std::vector<std::string> MachineCapture::write(const MachineFiles& files, const fs::path& directory) {
    CaptureFolder folder(directory);
    if (files.psOutput) {
        folder.put("ps.txt", *files.psOutput);
    }
    if (files.profilerOutput) {
        folder.put("system_profiler.txt", *files.profilerOutput);
    }
    folder.put("apps.json", dump(appsDocument(files.apps)));
    folder.put("displays.json", dump(displaysDocument(files)));
    folder.put("machine.json",
               dump(json{{"ownPid", files.ownPid}, {"platform", std::string(platformName(files.platform))}}));
    // Byte for byte, a malformed file too: the replay meets the problems the machine had.
    if (files.userCatalog.state == UserCatalogFile::Contents::State::read) {
        folder.put("watchers.json", files.userCatalog.bytes);
    }
    folder.keep();
    return folder.written();
}

} // namespace framewell
