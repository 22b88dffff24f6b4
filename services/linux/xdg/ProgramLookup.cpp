/*
 * Turns a program name or absolute path into the real file behind it and remembers the answer,
 * found or not. forget() sets the starting state: no answers, a fresh search path, and the times
 * of its folders. resolve() adds answers and the folders they depend on, and changed() compares
 * those with the disk and starts over on a difference. Answers are not checked again in resolve(),
 * so the caller has to call changed() to notice changes.
 */
#include "ProgramLookup.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace framewell {

namespace fs = std::filesystem;

namespace {

// Two missing times are equal, so a folder that is still absent has not changed.
bool sameTime(const std::optional<timespec>& a, const std::optional<timespec>& b) {
    return a.has_value() == b.has_value() && (!a || (a->tv_sec == b->tv_sec && a->tv_nsec == b->tv_nsec));
}

// The file at `candidate`, links resolved, when it is a regular file; one stat when there is none.
std::optional<fs::path> regularFile(const fs::path& candidate) {
    struct stat info {};
    if (::stat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::error_code error;
    fs::path real = fs::canonical(candidate, error);
    return error ? std::nullopt : std::optional(real);
}

} // namespace

ProgramLookup::ProgramLookup() {
    forget();
}

std::vector<fs::path> ProgramLookup::searchPath() {
    std::vector<fs::path> dirs;
    const char* variable = std::getenv("PATH");
    std::string path = std::string(variable ? variable : "") +
                       ":/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin";
    std::string_view rest = path;
    while (!rest.empty()) {
        std::string_view dir = rest.substr(0, rest.find(':'));
        // Drops the folder and its colon. For "/a:/b", 3 characters go and leave "/b"; then min(2,
        // 3) removes the last 2 and ends the loop.
        rest.remove_prefix(std::min(rest.size(), dir.size() + 1));
        // Relative elements would depend on this process's working directory. A repeated folder
        // keeps its first place, so it is searched once.
        if (!dir.empty() && dir.front() == '/' &&
            std::find(dirs.begin(), dirs.end(), fs::path(dir)) == dirs.end()) {
            dirs.emplace_back(dir);
        }
    }
    return dirs;
}

std::optional<timespec> ProgramLookup::modificationTime(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return info.st_mtim;
}

void ProgramLookup::watch(const fs::path& folder) {
    // A folder already watched keeps its first recorded time; a newer one would hide a change made
    // since the earlier answers.
    folders_.try_emplace(folder.string(), Folder{.modified = modificationTime(folder)});
}

void ProgramLookup::forget() {
    answers_.clear();
    folders_.clear();
    searchPath_ = searchPath();
    for (const fs::path& dir : searchPath_) {
        watch(dir);
    }
}

std::optional<fs::path> ProgramLookup::resolve(const std::string& program) {
    if (program.empty()) {
        return std::nullopt;
    }
    if (auto known = answers_.find(program); known != answers_.end()) {
        return known->second;
    }
    std::optional<fs::path> found;
    if (program.find('/') != std::string::npos) {
        if (program.front() == '/') {
            // Watched before the lookup, and even if the lookup fails, so a program installed
            // there later is noticed.
            watch(fs::path(program).parent_path());
            found = regularFile(program);
        }
    } else {
        for (const fs::path& dir : searchPath_) {
            if ((found = regularFile(dir / program))) {
                break;
            }
        }
    }
    // Misses are stored as well, which saves searching every folder again for a program that is
    // not installed.
    answers_.emplace(program, found);
    return found;
}

bool ProgramLookup::changed() {
    // A changed $PATH settles the matter without a stat of the folders.
    const bool moved =
        searchPath() != searchPath_ || std::any_of(folders_.begin(), folders_.end(), [](const auto& folder) {
            return !sameTime(modificationTime(folder.first), folder.second.modified);
        });
    if (moved) {
        forget();
    }
    return moved;
}

} // namespace framewell
