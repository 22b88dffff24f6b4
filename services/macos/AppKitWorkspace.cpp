/*
 * Turns what AppKit tells of running applications into the program's own entries, and passes quit
 * and reveal requests back to it through calls_. The scan, the lookup by pid and the check before
 * a quit all build their entries with application(), so a quit compares values cleaned in the same
 * way.
 */
#include "AppKitWorkspace.h"

#include <filesystem>
#include <system_error>

namespace framewell {

namespace {

// Makes nil and "" the same value, so that a change from one to the other does not read as another
// application in quit().
std::optional<std::string> present(const std::optional<std::string>& text) {
    return text && !text->empty() ? text : std::nullopt;
}

ActivationPolicy policyOf(long raw) {
    switch (raw) {
    case 0:
        return ActivationPolicy::regular;
    case 1:
        return ActivationPolicy::accessory;
    default:
        return ActivationPolicy::prohibited;
    }
}

} // namespace

AppKitWorkspace::AppKitWorkspace(std::unique_ptr<Calls> calls) : calls_(std::move(calls)) {
}

std::optional<RunningApplication> AppKitWorkspace::application(const Fields& fields) {
    if (fields.processIdentifier <= 0) {
        return std::nullopt;
    }
    const std::optional<std::string> path = present(fields.bundlePath);
    return RunningApplication{
        .pid = fields.processIdentifier,
        .localizedName = present(fields.localizedName),
        .bundleIdentifier = present(fields.bundleIdentifier),
        .bundleURL = path ? FileUrl::fromPath(*path) : std::nullopt,
        .activationPolicy = policyOf(fields.activationPolicy),
    };
}

std::vector<RunningApplication> AppKitWorkspace::runningApplications() {
    std::vector<RunningApplication> apps;
    for (const Fields& fields : calls_->runningApplications()) {
        if (auto app = application(fields)) {
            apps.push_back(std::move(*app));
        }
    }
    return apps;
}

std::optional<RunningApplication> AppKitWorkspace::applicationWithPid(std::int32_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    const std::optional<Fields> fields = calls_->applicationWithPid(pid);
    return fields ? application(*fields) : std::nullopt;
}

bool AppKitWorkspace::quit(const RunningApplication& app, bool force) {
    if (app.pid <= 0) {
        return false;
    }
    // The check runs on a fresh reading, not on the one `app` came from. It holds `app` by
    // reference, so it must not be kept after this call. The activation policy is left out of the
    // comparison because a running application can change its own.
    return calls_->terminate(app.pid, force, [&app](const Fields& now) {
        const std::optional<RunningApplication> found = application(now);
        return found && found->pid == app.pid && found->localizedName == app.localizedName &&
               found->bundleIdentifier == app.bundleIdentifier && found->bundleURL == app.bundleURL;
    });
}

bool AppKitWorkspace::terminate(const RunningApplication& app) {
    return quit(app, false);
}

bool AppKitWorkspace::forceTerminate(const RunningApplication& app) {
    return quit(app, true);
}

// Finder shows nothing it could select for an item that is not there.
bool AppKitWorkspace::revealInFileManager(const FileUrl& item) {
    // With an error code exists() does not throw; an item whose state cannot be read counts as not
    // there.
    std::error_code error;
    if (!std::filesystem::exists(item.path(), error)) {
        return false;
    }
    calls_->revealInFinder(item.path());
    return true;
}

} // namespace framewell
