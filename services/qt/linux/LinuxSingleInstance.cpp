#include "LinuxSingleInstance.h"

#include "ReopenChannel.h"
#include "ReopenClient.h"
#include "text/UnicodeText.h"

#include <cstdio>

namespace framewell {

namespace {
constexpr const char* withoutChannel =
    "; running without a reopen channel: another launch starts another copy";
}

LinuxSingleInstance::LinuxSingleInstance(std::optional<RuntimeFolder> folder,
                                         std::optional<InstanceLock> lock, Role role, std::string note)
    : folder_(std::move(folder)), lock_(std::move(lock)), role_(role), note_(std::move(note)) {
}

std::unique_ptr<LinuxSingleInstance> LinuxSingleInstance::claim() {
    std::string problem;
    std::optional<RuntimeFolder> folder = RuntimeFolder::forThisUser(problem);
    return LinuxSingleInstance::claimIn(std::move(folder), problem);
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
    if (ReopenClient::ask(socketPath(), context)) {
        return 0;
    }
    std::fprintf(stderr,
                 "framewell: Framewell is already running, but did not answer at %s; its results window "
                 "could not be opened\n",
                 text::printable(socketPath()).c_str());
    return 1;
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
