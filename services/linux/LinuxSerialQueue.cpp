#include "LinuxSerialQueue.h"

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace framewell {

struct LinuxSerialQueue::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
};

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
    : shared_(std::make_shared<Shared>()),
      thread_(&LinuxSerialQueue::work, shared_, threadName(label), niceness) {
}

LinuxSerialQueue::~LinuxSerialQueue() {
    std::deque<std::function<void()>> dropped; // released after the lock: they may own anything
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        dropped.swap(shared_->jobs);
    }
    shared_->wake.notify_all();
    dropped.clear();
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else if (thread_.joinable()) {
        thread_.join();
    }
}

void LinuxSerialQueue::async(std::function<void()> job) {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->stopping) {
            return;
        }
        shared_->jobs.push_back(std::move(job));
    }
    shared_->wake.notify_one();
}

// Touches nothing but `shared`: the queue object may be gone while a job runs.
void LinuxSerialQueue::work(std::shared_ptr<Shared> shared, std::string name, int niceness) {
    ::pthread_setname_np(::pthread_self(), name.c_str());
    lowerPriority(niceness);
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->jobs.empty(); });
            if (shared->stopping) {
                return;
            }
            job = std::move(shared->jobs.front());
            shared->jobs.pop_front();
        }
        job();
    }
}

SerialQueueFactory LinuxSerialQueue::factory() {
    return [](const std::string& label) -> std::unique_ptr<SerialQueue> {
        return std::make_unique<LinuxSerialQueue>(label);
    };
}

} // namespace framewell
