#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace framewell {

// The directory a capture is written into, opened so that no one else can slip a file or a link into it.
//
// An existing directory must be empty, belong to the user and be writable by no one else, and must not be
// a symbolic link; a missing one is created for the user alone (its parents as usual). Everything happens
// through the descriptor of the directory that was checked, and every file is created anew: never through
// a link, never over an existing file. A capture that fails part of the way removes what it wrote, and the
// directory when it created it. Failures throw MachineCaptureError with one line that names the path.
class CaptureFolder {
public:
    explicit CaptureFolder(std::filesystem::path directory);
    ~CaptureFolder(); // abandons the capture unless it was kept
    CaptureFolder(const CaptureFolder&) = delete;
    CaptureFolder& operator=(const CaptureFolder&) = delete;

    // Creates `name` in the directory with these bytes.
    void put(const std::string& name, std::string_view bytes);
    // The capture is complete: what was written stays.
    void keep();

    const std::vector<std::string>& written() const { return written_; }

private:
    void open();
    void abandon();

    std::filesystem::path directory_;
    int fd_ = -1;
    bool created_ = false;
    bool kept_ = false;
    std::vector<std::string> written_;
};

} // namespace framewell
