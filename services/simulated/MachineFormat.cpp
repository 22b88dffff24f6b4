/*
 * Defines the two tables that tie each file of a machine directory to its part of MachineFiles:
 * tool outputs with their exact command lines, and JSON documents with their parse and write
 * functions. Loading follows the table order, so of two bad JSON files the one listed first is
 * reported.
 */
#include "MachineFormat.h"

#include "SimulatedMachine.h"

#include <algorithm>

namespace framewell {

namespace {

// The "=" after each column name gives it an empty heading, so ps prints no header line.
constexpr std::string_view psArguments[] = {"-axo", "pid=,pcpu=,etime=,comm="};
constexpr std::string_view profilerArguments[] = {"SPDisplaysDataType"};

} // namespace

const std::array<MachineFormat::ToolOutput, 2> MachineFormat::toolOutputs{{
    {.file = "ps.txt", .executable = "/bin/ps", .arguments = psArguments, .output = &MachineFiles::psOutput},
    {.file = "system_profiler.txt",
     .executable = "/usr/sbin/system_profiler",
     .arguments = profilerArguments,
     .output = &MachineFiles::profilerOutput},
}};

const std::array<MachineFormat::JsonDocument, 4> MachineFormat::jsonDocuments{{
    {.file = "apps.json",
     .parse = [](std::string_view text, MachineFiles& into) { into.apps = MachineFiles::parseApps(text); },
     .write = &MachineFiles::writeApps},
    {.file = "displays.json", .parse = &MachineFiles::parseDisplays, .write = &MachineFiles::writeDisplays},
    {.file = "machine.json", .parse = &MachineFiles::parseMachine, .write = &MachineFiles::writeMachine},
    {.file = "screencasts.json",
     .parse = &MachineFiles::parseScreenCasts,
     .write = &MachineFiles::writeScreenCasts,
     .written = [](const MachineFiles& files) { return files.platform == Platform::linuxDesktop; }},
}};

// Count and order of the arguments have to match too: the same flags in another order are a
// different invocation.
bool MachineFormat::ToolOutput::isInvocation(std::string_view path,
                                             const std::vector<std::string>& argv) const {
    return path == executable && std::ranges::equal(argv, arguments);
}

} // namespace framewell
