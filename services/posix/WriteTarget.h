#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace framewell {

// The file that a write to a path really replaces, found by following symbolic links, and its folder,
// held open so that every later step acts on the folder that was checked even when a path on the way is
// renamed.
//
// Links are followed only inside folders that belong to the user and that nobody else may write: a link
// there was made by the user, and the file it names (in the dotfiles repository, say) is the one meant. A
// link that someone else could have planted is never followed, so a write cannot be pointed at another
// of the user's files. The folder of the final file must pass the same check, must exist (it is not
// created along a link), and is where the temporary file and any copy kept aside go.
class WriteTarget {
public:
    // Nothing, with `problem` set to one line that names the path at fault, when the path leads to no
    // folder that may be written, or through more links than the kernel would follow.
    static std::optional<WriteTarget> find(const std::filesystem::path& path, std::string& problem);

    WriteTarget(WriteTarget&& other) noexcept;
    WriteTarget& operator=(WriteTarget&&) = delete;
    WriteTarget(const WriteTarget&) = delete;
    ~WriteTarget();

    // The open folder and the file's name in it.
    int folder() const { return folder_; }
    const std::string& name() const { return name_; }
    // The file's path once links are followed, for messages.
    const std::filesystem::path& path() const { return path_; }

    // What the file is now (not following a link, since there is none left to follow), or nothing when it
    // does not exist.
    std::optional<struct stat> status() const;

    // Renames the file within its folder to "<name><suffix>", or "<name><suffix>-2", "-3", ... when that is
    // taken; an existing file is never replaced. The new name, or nothing with `problem` set.
    std::optional<std::string> moveAside(const std::string& suffix, std::string& problem) const;

private:
    WriteTarget(int folder, std::string name, std::filesystem::path path);

    int folder_ = -1;
    std::string name_;
    std::filesystem::path path_;
};

} // namespace framewell
