#pragma once

#include <string>
#include <string_view>

// What names a thread of ours and lowers it below the user's own work, which each system does its own way.
// Exactly one implementation is linked: the platform's own (services/linux/kernel/LinuxBackgroundThread.cpp,
// the Mac's in services/macos). ThreadSerialQueue::factory() prepares every scan thread with it.
namespace framewell::backgroundthread {

// The name a thread carries for `label`, within the system's limit on a thread's name: on Linux 15 bytes,
// the label's last dot-separated parts that fit ("com.example.app.scan" gives "app.scan"), or the start of
// its last part when that alone is longer; on the Mac 63 bytes, cut before a UTF-8 sequence that does not
// fit.
std::string threadName(std::string_view label);

// Names the calling thread threadName(label) and lowers it to background priority: on Linux nice 10 (or the
// process's own niceness when that is lower still), which the tools it starts inherit; on the Mac the
// utility quality of service.
void enter(std::string_view label);

} // namespace framewell::backgroundthread
