#pragma once

#include "ProcStat.h"

#include <optional>
#include <string>
#include <string_view>

namespace framewell {

// The command that the process table shows for one process: what the Mac's ps prints as `comm`, the full
// path of the program a process runs, from what /proc tells of it.
//
//  - The executable (/proc/PID/exe), without the " (deleted)" of one replaced on disk while it runs.
//  - A script started through its "#!" line runs its interpreter, and the kernel names the process after
//    the script: when the command name (/proc/PID/stat) does not name the executable, the first argument
//    whose file name it names is the command (/usr/bin/python3.11 running /usr/bin/kazam shows as the
//    latter). A program started through a link of another name is shown by that link, the path it was
//    started as (the first argument, when it is a path whose file name the command name names), as the
//    Mac's table shows the path a program was started by (/usr/bin/zoom, a link to
//    /opt/zoom/ZoomLauncher).
//  - A Flatpak app sees its own files under /app; a path there is shown where the files lie on this
//    machine, the [Instance] app-path of the sandbox's /.flatpak-info (…/app/ID/…/files/bin/obs), so
//    that it names the application id.
//  - Another user's executable cannot be read without privileges: then the first argument (up to the
//    first NUL, or the first space in a title that the program rewrote into one string), else the
//    command name. A thread of the kernel has only its command name.
//  - A process whose main thread has ended while others run (stat reads `Z` with more than one thread)
//    has no executable or arguments under its own pid: they are read through one of its live threads
//    (/proc/PID/task/TID/).
//
// Arguments (/proc/PID/cmdline) are read only where one of these rules needs them, or where the table asks
// for the helper switch (see readHelperSwitch): reading them waits for the process's memory lock, which a
// process stuck in a page fault may hold for long.
class ProcessCommand {
public:
    // The command of a process, with its stat line, from the files `prefix`exe, `prefix`cmdline … in the
    // open folder `folder`: /proc with the prefix "PID/", or /proc/PID with an empty one.
    static ProcessCommand read(int folder, const std::string& prefix, const ProcStat& stat);

    // A command of nothing but its command name (a kernel thread's), without reading anything.
    static ProcessCommand named(std::string commandName);

    // The path as above, before any switch is added.
    const std::string& path() const { return path_; }

    // The executable (/proc/PID/exe, without " (deleted)"), as the sandbox of a Flatpak app names it;
    // empty when it cannot be read. The catalog matches it besides the path: a program started through a
    // link of another name, or one that renamed itself, is still the program it runs.
    const std::string& executable() const { return executable_; }

    // Chromium-family programs (browsers, Electron apps) run their renderers, GPU and utility processes
    // from their own executable, telling them apart by a "--type=" argument; on the Mac their helpers have
    // paths of their own. The switch found in the arguments (read now if they were not), or empty; the
    // table asks for it where a process runs the executable of the process that started it.
    void readHelperSwitch(int folder, const std::string& prefix);

    // What the table shows: the path, then " " and the helper switch when there is one, as a table line
    // can hold it (psCommandText).
    std::string text() const;

    // Whether `commandName` (at most 15 bytes, cut from a longer file name) names `fileName`.
    static bool commandNameNames(std::string_view commandName, std::string_view fileName);

    // How many bytes of an executable's name the kernel keeps as the command name.
    static constexpr std::size_t commandNameLength = 15;

    // The most bytes of arguments read: enough for the first ones, where the rules look.
    static constexpr std::size_t argumentsLimit = 4096;

private:
    static ProcessCommand readFrom(int folder, const std::string& prefix, const ProcStat& stat);
    const std::string& arguments(int folder, const std::string& prefix);

    std::string path_;
    std::string executable_;
    std::string helperSwitch_;
    std::optional<std::string> arguments_;
};

} // namespace framewell
