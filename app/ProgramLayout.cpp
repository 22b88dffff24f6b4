/*
 * Derives the path of either program from the other's, testing candidates on disk: the same folder
 * comes first, so a build prefers its own copy to an installed one.
 */
#include "ProgramLayout.h"

#include <sys/stat.h>

#ifndef FRAMEWELL_TRAY_FROM_LAUNCHER
#define FRAMEWELL_TRAY_FROM_LAUNCHER "../libexec/framewell/framewell-tray"
#endif
#ifndef FRAMEWELL_LAUNCHER_FROM_TRAY
#define FRAMEWELL_LAUNCHER_FROM_TRAY "../../bin/framewell"
#endif

namespace framewell {

namespace fs = std::filesystem;

namespace {

// stat() follows symbolic links, so a link to a regular file counts; a failed call reads as
// absent.
bool isRegularFile(const fs::path& path) {
    struct stat there {};
    return ::stat(path.c_str(), &there) == 0 && S_ISREG(there.st_mode);
}

} // namespace

fs::path ProgramLayout::trayProgram(const fs::path& launcher) {
    const fs::path beside = launcher.parent_path() / trayName;
    const fs::path installed = (launcher.parent_path() / FRAMEWELL_TRAY_FROM_LAUNCHER).lexically_normal();
    return !isRegularFile(beside) && isRegularFile(installed) ? installed : beside;
}

fs::path ProgramLayout::launcherOf(const fs::path& program) {
    if (program.filename() != trayName) {
        return program;
    }
    // From /usr/libexec/framewell/framewell-tray, the second candidate normalises to
    // /usr/bin/framewell.
    for (const fs::path& candidate :
         {program.parent_path() / launcherName,
          (program.parent_path() / FRAMEWELL_LAUNCHER_FROM_TRAY).lexically_normal()}) {
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return program;
}

} // namespace framewell
