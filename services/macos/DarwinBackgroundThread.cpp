#include "services/posix/BackgroundThread.h"

#include <pthread.h>
#include <pthread/qos.h>

namespace framewell::backgroundthread {

namespace {

constexpr std::size_t maxThreadName = 63; // MAXTHREADNAMESIZE less the terminating zero

} // namespace

std::string threadName(std::string_view label) {
    if (label.size() <= maxThreadName) {
        return std::string(label);
    }
    std::size_t cut = maxThreadName;
    while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(label.substr(0, cut));
}

// The Mac names only the calling thread (the name is what Activity Monitor, sample and the debuggers
// show), and sets its quality of service the same way: utility, which the system schedules below the
// user's own work, favouring energy efficiency.
void enter(std::string_view label) {
    ::pthread_setname_np(threadName(label).c_str());
    ::pthread_set_qos_class_self_np(QOS_CLASS_UTILITY, 0);
}

} // namespace framewell::backgroundthread
