#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace framewell {

// Where the programs that desktop entries name are, as the kernel shows a process's executable: the file,
// links resolved. A name without a folder is looked for in the search path ($PATH's absolute folders, then
// the usual ones, which a desktop session's $PATH may lack); a path is taken as it is.
//
// Each answer is kept for as long as the folders it was looked for in keep their modification times: a
// program installed, removed or renamed in one of them changes its folder's, and changed() then forgets
// every answer. (A link in another folder that is pointed elsewhere, an alternatives link, is seen at the
// next such change.) So a name is looked for once, one stat per folder until it is found, instead of once
// for each folder and each refresh.
//
// Not thread-safe: one owner, or a lock around it.
class ProgramLookup {
public:
    ProgramLookup();

    // The file `program` names, or nothing when it names no executable file.
    std::optional<std::filesystem::path> resolve(const std::string& program);

    // Whether the search path or a folder an answer came from changed since the answers were found; when
    // it did, they are forgotten. One stat for each such folder.
    bool changed();

private:
    struct Folder {
        std::optional<timespec> modified; // nothing: not there
    };
    static std::optional<timespec> modificationTime(const std::filesystem::path& folder);
    static std::vector<std::filesystem::path> searchPath();
    void watch(const std::filesystem::path& folder);
    void forget();

    std::vector<std::filesystem::path> searchPath_;
    std::unordered_map<std::string, Folder> folders_; // every folder an answer depends on
    std::unordered_map<std::string, std::optional<std::filesystem::path>> answers_;
};

} // namespace framewell
