#include "SingleInstance.h"

namespace framewell {

namespace {

// Platforms whose system keeps one instance and delivers a later launch to it (the Mac's LaunchServices,
// with a reopen event): every launch runs alone, and there is nothing to say about it.
class NoSingleInstance final : public SingleInstance {
public:
    Role role() const override { return Role::alone; }
    const std::string& note() const override { return note_; }
    int handOver(const LaunchContext&) override { return 1; }
    std::unique_ptr<Serving> serve(std::function<void(const LaunchContext&)>) override { return nullptr; }

private:
    std::string note_;
};

} // namespace

std::unique_ptr<SingleInstance> SingleInstance::claim() {
    return std::make_unique<NoSingleInstance>();
}

} // namespace framewell
