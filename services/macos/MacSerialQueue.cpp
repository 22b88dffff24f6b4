#include "MacSerialQueue.h"

#include <pthread.h>
#include <pthread/qos.h>

namespace framewell {

namespace {

constexpr std::size_t maxThreadName = 63; // MAXTHREADNAMESIZE less the terminating zero

} // namespace

std::string MacSerialQueue::threadName(std::string_view label) {
    if (label.size() <= maxThreadName) {
        return std::string(label);
    }
    std::size_t cut = maxThreadName;
    while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(label.substr(0, cut));
}

MacSerialQueue::MacSerialQueue(const std::string& label)
    : queue_([name = threadName(label)] {
          // The Mac names only the calling thread, and sets its quality of service the same way.
          ::pthread_setname_np(name.c_str());
          ::pthread_set_qos_class_self_np(QOS_CLASS_UTILITY, 0);
      }) {
}

void MacSerialQueue::async(std::function<void()> job) {
    queue_.async(std::move(job));
}

SerialQueueFactory MacSerialQueue::factory() {
    return [](const std::string& label) -> std::unique_ptr<SerialQueue> {
        return std::make_unique<MacSerialQueue>(label);
    };
}

} // namespace framewell
