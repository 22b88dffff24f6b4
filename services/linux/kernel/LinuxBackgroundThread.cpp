#include "services/posix/BackgroundThread.h"

#include <cerrno>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace framewell::backgroundthread {

namespace {

constexpr std::size_t maxThreadName = 15;
constexpr int backgroundNiceness = 10;

} // namespace

std::string threadName(std::string_view label) {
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

// On Linux the niceness belongs to the thread (setpriority with a thread id), and whatever that thread
// starts inherits it.
void enter(std::string_view label) {
    ::pthread_setname_np(::pthread_self(), threadName(label).c_str());
    const id_t thread = static_cast<id_t>(::gettid());
    errno = 0;
    int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0 && current < backgroundNiceness) {
        ::setpriority(PRIO_PROCESS, thread, backgroundNiceness);
    }
}

} // namespace framewell::backgroundthread
