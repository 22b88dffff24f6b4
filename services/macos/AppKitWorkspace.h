#pragma once

#include "services/Workspace.h"

#include <functional>
#include <memory>

namespace framewell {

// The running applications of AppKit's shared NSWorkspace, on the contract of Workspace. What is asked of
// AppKit goes through Calls (AppKitWorkspaceCalls.mm on a Mac); what is made of its answers is here:
// - an application without a process (processIdentifier -1) is no entry; a name, identifier or bundle
//   that AppKit does not give (nil, or empty), and a bundle that is not an absolute file path, are absent;
// - the activation policy's raw values are regular 0, accessory 1, prohibited 2, and any other reads as
//   prohibited (an application without an interface the user knows, so never offered a quit button);
// - a quit goes to the application AppKit has at that pid when the request is sent only if it is still
//   the one meant (the same name, identifier and bundle): the pid may have been given to another program
//   since the scan.
class AppKitWorkspace final : public Workspace {
public:
    // One NSRunningApplication as AppKit tells it, before anything is made of it.
    struct Fields {
        std::int32_t processIdentifier = -1;
        std::optional<std::string> localizedName;
        std::optional<std::string> bundleIdentifier;
        std::optional<std::string> bundlePath; // the file system path of bundleURL, when it is a file URL
        long activationPolicy = 0;

        bool operator==(const Fields&) const = default;
    };

    class Calls {
    public:
        virtual ~Calls() = default;
        // NSWorkspace.sharedWorkspace.runningApplications. Scan thread.
        virtual std::vector<Fields> runningApplications() = 0;
        // +[NSRunningApplication runningApplicationWithProcessIdentifier:]. Main thread.
        virtual std::optional<Fields> applicationWithPid(std::int32_t pid) = 0;
        // Looks up the application of `pid` again and, when `isTheOneMeant` accepts what it reads of it
        // then, sends that same object terminate (or forceTerminate); false when nothing was sent or the
        // application refused the request. Main thread.
        virtual bool terminate(std::int32_t pid, bool force,
                               const std::function<bool(const Fields&)>& isTheOneMeant) = 0;
        // -[NSWorkspace activateFileViewerSelectingURLs:] with the file URL of `path`. Main thread.
        virtual void revealInFinder(const std::string& path) = 0;
    };

    explicit AppKitWorkspace(std::unique_ptr<Calls> calls);

    std::vector<RunningApplication> runningApplications() override;
    std::optional<RunningApplication> applicationWithPid(std::int32_t pid) override;
    bool terminate(const RunningApplication& app) override;
    bool forceTerminate(const RunningApplication& app) override;
    // Nothing: the Mac's interface acts on applications alone; another process gets only Mute.
    std::optional<FileUrl> ownProcessExecutable(std::int32_t) override { return std::nullopt; }
    bool revealInFileManager(const FileUrl& item) override;

    // The entry for what AppKit told, or nothing for an application without a process.
    static std::optional<RunningApplication> application(const Fields& fields);

private:
    bool quit(const RunningApplication& app, bool force);

    std::unique_ptr<Calls> calls_;
};

} // namespace framewell
