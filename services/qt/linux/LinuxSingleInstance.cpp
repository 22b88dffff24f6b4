#include "LinuxSingleInstance.h"

#include "ReopenChannel.h"
#include "services/linux/instance/ReopenClient.h"

#include <cstdlib>
#include <unistd.h>

namespace framewell {

namespace {

constexpr const char* withoutChannel =
    "; running without a reopen channel: another launch starts another copy";

// A private folder for this run alone (<TMPDIR or /tmp>/framewell-<uid>-XXXXXX), or empty.
std::string folderOfThisRun() {
    std::string pattern = RuntimeFolder::temporaryFolder(std::getenv("TMPDIR"));
    pattern += "/framewell-" + std::to_string(::geteuid()) + "-XXXXXX";
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

} // namespace

LinuxSingleInstance::LinuxSingleInstance(std::optional<RuntimeFolder> folder,
                                         std::optional<InstanceLock> lock, Role role, std::string note)
    : folder_(std::move(folder)), lock_(std::move(lock)), role_(role), note_(std::move(note)) {
}

LinuxSingleInstance::~LinuxSingleInstance() {
    if (!folderOfThisRun_.empty()) {
        ::rmdir(folderOfThisRun_.c_str());
    }
}

std::unique_ptr<LinuxSingleInstance> LinuxSingleInstance::claim() {
    std::string problem;
    std::optional<RuntimeFolder> folder = RuntimeFolder::forThisUser(problem);
    // Qt keeps files of its own in XDG_RUNTIME_DIR; when that is unset or not a private folder of this
    // user's, it warns and makes <TMPDIR>/runtime-<user> (in the current folder when TMPDIR is relative).
    // It gets the folder chosen here instead, or with none a private one for this run, before it starts
    // and before any thread that could read the environment.
    std::string ofThisRun;
    if (!folder) {
        ofThisRun = folderOfThisRun();
    }
    const std::string forToolkit = folder ? folder->path() : ofThisRun;
    if (!forToolkit.empty()) {
        ::setenv("XDG_RUNTIME_DIR", forToolkit.c_str(), 1);
    }
    std::unique_ptr<LinuxSingleInstance> instance = LinuxSingleInstance::claimIn(std::move(folder), problem);
    instance->folderOfThisRun_ = std::move(ofThisRun);
    return instance;
}

std::unique_ptr<LinuxSingleInstance> LinuxSingleInstance::claimIn(std::optional<RuntimeFolder> folder,
                                                                  const std::string& folderProblem) {
    auto made = [](std::optional<RuntimeFolder> folder, std::optional<InstanceLock> lock, Role role,
                   std::string note) {
        return std::unique_ptr<LinuxSingleInstance>(
            new LinuxSingleInstance(std::move(folder), std::move(lock), role, std::move(note)));
    };
    if (!folder) {
        return made(std::nullopt, std::nullopt, Role::alone,
                    "no private folder for the instance lock (" + folderProblem + ")" + withoutChannel);
    }
    InstanceLock lock = InstanceLock::take(*folder);
    switch (lock.outcome()) {
    case InstanceLock::Outcome::taken:
        return made(std::move(folder), std::move(lock), Role::first, {});
    case InstanceLock::Outcome::heldElsewhere:
        return made(std::move(folder), std::nullopt, Role::later, {});
    case InstanceLock::Outcome::failed:
        break;
    }
    return made(std::nullopt, std::nullopt, Role::alone, lock.problem() + withoutChannel);
}

int LinuxSingleInstance::handOver(const LaunchContext& context) {
    return ReopenClient::handOver(socketPath(), context);
}

std::unique_ptr<SingleInstance::Serving>
LinuxSingleInstance::serve(std::function<void(const LaunchContext&)> onReopen) {
    auto channel = std::make_unique<ReopenChannel>(socketPath());
    channel->onReopen = std::move(onReopen);
    std::string problem;
    if (!channel->listen(problem)) {
        note_ = problem + "; a later launch cannot reach this one";
        return nullptr;
    }
    return channel;
}

} // namespace framewell
