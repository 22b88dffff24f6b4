#pragma once

#include "services/ChildProcesses.h"
#include "services/UserCatalogFile.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace framewell {

struct MachineFiles;

// The files of a machine directory, in the order they are read and written: SimulatedMachine::load reads
// this table and MachineCapture writes it, so that the two cannot name a file, a tool or a limit
// differently. The fields of the JSON files are one table too, in MachineFiles.cpp, which parses and
// writes them. A file that is absent leaves its part of MachineFiles at the defaults given there; one that
// is there but cannot be read, is over its limit or is malformed stops the load, except the user's catalog.
struct MachineFormat {
    // A file that holds the bytes one tool invocation printed, as they were; absent, the tool cannot start.
    // The simulated machine answers exactly this invocation from it, and a capture runs exactly this.
    struct ToolOutput {
        std::string_view file;
        std::string_view executable;
        std::span<const std::string_view> arguments;
        std::optional<std::string> MachineFiles::*output;

        bool isInvocation(std::string_view path, const std::vector<std::string>& argv) const;
        std::vector<std::string> argumentList() const { return {arguments.begin(), arguments.end()}; }
    };

    // A JSON file. `parse` throws std::invalid_argument with a one-line reason that does not name the file.
    struct JsonDocument {
        std::string_view file;
        void (*parse)(std::string_view text, MachineFiles& into);
        std::string (*write)(const MachineFiles& files);
        // Whether a capture writes it for `files`; null: always.
        bool (*written)(const MachineFiles& files) = nullptr;
    };

    // ps.txt and system_profiler.txt.
    static const std::array<ToolOutput, 2> toolOutputs;
    static constexpr std::size_t toolOutputLimit = ChildProcesses::outputLimit;

    // apps.json (the running applications; absent: none), displays.json (the active display list; absent:
    // one display, not mirrored), machine.json (this program's pid and the platform; absent: no row is
    // this program's, and a Mac) and, of a Linux machine only, screencasts.json (the screen casts; absent:
    // the cast service could not be reached).
    static const std::array<JsonDocument, 4> jsonDocuments;
    static constexpr std::size_t jsonLimit = std::size_t{4} << 20;

    // The user's own catalog entries, copied with the machine byte for byte; absent: none. Unlike the files
    // above, one that is there but cannot be read does not stop the load: it is a file the user wrote, not
    // something the machine printed, and the engine tells its problem in one line and goes on without it,
    // exactly as it does with the user's file on the machine that was captured.
    static constexpr std::string_view userCatalog = "watchers.json";
};

} // namespace framewell
