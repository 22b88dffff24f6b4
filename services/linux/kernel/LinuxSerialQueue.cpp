#include "LinuxSerialQueue.h"

#include <cerrno>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace framewell {

namespace {

constexpr std::size_t maxThreadName = 15;

// On Linux the niceness belongs to the thread (setpriority with a thread id), and whatever that thread
// starts inherits it. Never raises the priority: a process started with a higher niceness keeps it.
void lowerPriority(int niceness) {
    const id_t thread = static_cast<id_t>(::gettid());
    errno = 0;
    int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0 && current < niceness) {
        ::setpriority(PRIO_PROCESS, thread, niceness);
    }
}

} // namespace

std::string LinuxSerialQueue::threadName(std::string_view label) {
    std::string_view name = label;
    while (name.size() > maxThreadName) {
        std::size_t dot = name.find('.');
        if (dot == std::string_view::npos || dot + 1 == name.size()) {
            return std::string(name.substr(0, maxThreadName));
        }
        name.remove_prefix(dot + 1);
    }
    return std::string(name);
}

LinuxSerialQueue::LinuxSerialQueue(const std::string& label, int niceness)
    : queue_([name = threadName(label), niceness] {
          ::pthread_setname_np(::pthread_self(), name.c_str());
          lowerPriority(niceness);
      }) {
}

void LinuxSerialQueue::async(std::function<void()> job) {
    queue_.async(std::move(job));
}

SerialQueueFactory LinuxSerialQueue::factory() {
    return [](const std::string& label) -> std::unique_ptr<SerialQueue> {
        return std::make_unique<LinuxSerialQueue>(label);
    };
}

} // namespace framewell
