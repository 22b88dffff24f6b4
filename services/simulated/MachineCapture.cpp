/*
 * Copies a machine's present state into a MachineFiles and writes that out as a directory.
 * capture() only asks the services and touches no file; write() takes its result, walks the
 * format's tables and puts each part that is present into a CaptureFolder. The folder is kept only
 * after the last file, so an exception on the way leaves it to be abandoned.
 */
#include "MachineCapture.h"

#include "CaptureFolder.h"
#include "model/PsTableText.h"

namespace framewell {

namespace fs = std::filesystem;

MachineCapture::MachineCapture(MachineServices machine) : machine_(std::move(machine)) {
}

MachineFiles MachineCapture::capture() const {
    MachineFiles files;
    for (const MachineFormat::ToolOutput& tool : MachineFormat::toolOutputs) {
        // The member pointer identifies the ps entry; with a process table at hand, ps is not run.
        if (machine_.processTable && tool.output == &MachineFiles::psOutput) {
            // A table of the platform's own, in the columns of the tool that a replay answers from ps.txt.
            auto rows = machine_.processTable->read();
            // A failed read leaves no value, so write() makes no ps.txt.
            files.psOutput = rows ? std::optional(psTableText(*rows)) : std::nullopt;
            continue;
        }
        files.*tool.output = machine_.childProcesses->run(std::string(tool.executable), tool.argumentList());
    }
    for (RunningApplication& app : machine_.workspace->runningApplications()) {
        files.apps.push_back({.app = std::move(app), .refusesQuit = false});
    }
    ActiveDisplayList list = machine_.displays->activeDisplayList(maxDisplays);
    files.displayError = list.error;
    // The default holds one display, which would otherwise be recorded even when the list failed
    // or came back empty.
    files.displays.clear();
    if (list.error == 0) {
        for (DisplayId id : list.ids) {
            files.displays.push_back({.id = id, .inMirrorSet = machine_.displays->isInMirrorSet(id)});
        }
    }
    files.ownPid = machine_.processInfo->ownPid();
    files.platform = machine_.platform;
    // Without this service the default stays, which says the cast service was unreachable.
    if (machine_.screenCasts) {
        files.screenCasts = machine_.screenCasts->current();
    }
    if (machine_.userCatalog) {
        files.userCatalogName = machine_.userCatalog->name();
        files.userCatalog = machine_.userCatalog->read();
    }
    return files;
}

std::vector<std::string> MachineCapture::write(const MachineFiles& files, const fs::path& directory) {
    CaptureFolder folder(directory);
    return write(files, folder);
}

std::vector<std::string> MachineCapture::write(const MachineFiles& files, CaptureFolder& folder) {
    for (const MachineFormat::ToolOutput& tool : MachineFormat::toolOutputs) {
        // A tool that printed nothing still gets an empty file; only a missing value gets none.
        if (const std::optional<std::string>& output = files.*tool.output) {
            folder.put(std::string(tool.file), *output);
        }
    }
    for (const MachineFormat::JsonDocument& document : MachineFormat::jsonDocuments) {
        if (!document.written || document.written(files)) {
            folder.put(std::string(document.file), document.write(files));
        }
    }
    // Byte for byte, a malformed file too: the replay meets the problems the machine had.
    if (files.userCatalog.state == UserCatalogFile::Contents::State::read) {
        folder.put(std::string(MachineFormat::userCatalog), files.userCatalog.bytes);
    }
    // Must follow the last put().
    folder.keep();
    return folder.written();
}

} // namespace framewell
