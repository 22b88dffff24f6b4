#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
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
// One thread, but for what discarder() hands out.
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

    std::vector<std::string> written() const;

    // What removes everything this folder wrote (and the directory when it made it), kept or not, from any
    // thread and at any time, also while a file is being written or after the folder has gone: for a run
    // that is stopped from outside. Nothing is written after it ran.
    std::function<void()> discarder() const;

private:
    // What discarder() must reach after the folder went: shared, under its mutex.
    struct Written {
        std::mutex mutex;
        std::filesystem::path directory;
        int fd = -1;
        bool created = false;
        bool closed = false; // discarded, or the folder went
        std::vector<std::string> names;

        void abandon(); // with the mutex held
    };

    void open();

    std::shared_ptr<Written> state_ = std::make_shared<Written>();
    bool kept_ = false;
};

} // namespace framewell
