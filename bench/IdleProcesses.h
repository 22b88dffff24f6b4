#pragma once

#include <cstddef>
#include <sys/types.h>
#include <vector>

namespace framewell::bench {

// Idle processes that give this machine a process table of the size a benchmark wants: children of this
// program, forked, that wait for nothing and die with it (a parent-death signal), so a benchmark that is
// killed leaves none behind. They are ended by their pids and reaped when the object goes. One thread.
class IdleProcesses {
public:
    IdleProcesses() = default;
    // As many as the machine needs to list `total` processes (none when it lists that many already).
    explicit IdleProcesses(std::size_t total);
    ~IdleProcesses();
    IdleProcesses(const IdleProcesses&) = delete;
    IdleProcesses& operator=(const IdleProcesses&) = delete;

    // `count` more.
    void add(std::size_t count);
    std::size_t size() const { return children_.size(); }

    // The processes /proc lists now.
    static std::size_t count();

private:
    std::vector<pid_t> children_;
};

} // namespace framewell::bench
