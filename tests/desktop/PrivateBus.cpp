/*
 * Writes a bus configuration into a temporary folder, runs dbus-daemon on it in the foreground and
 * takes the address the daemon prints as the sign that it can be used.
 */
#include "PrivateBus.h"

#include "DiesWithTest.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace framewell::testing {

using namespace std::chrono_literals;

std::unique_ptr<PrivateBus> PrivateBus::start(const std::string& serviceDir, std::string& whyNot) {
    auto bus = std::unique_ptr<PrivateBus>(new PrivateBus());
    const std::string dir = bus->folder_.path().string();
    const std::string config = dir + "/session.conf";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the daemon reads it.
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir="
        << dir << "</listen>\n"
        << (serviceDir.empty() ? "" : "  <servicedir>" + serviceDir + "</servicedir>\n")
        << "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
    const auto options = diesWithTest({.captureOutput = true, .errors = dir + "/daemon.err"});
    auto daemon = ChildProcess::start(
        "dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"}, options, whyNot);
    if (!daemon) {
        return nullptr;
    }
    // The address is not known beforehand: with "unix:dir=" the daemon picks the socket's name
    // itself. On failure `daemon` is destroyed before `bus`, so the folder is still there while
    // the process ends.
    auto address = daemon->readLine(10s);
    if (!address || address->empty()) {
        whyNot = "dbus-daemon did not print its address";
        return nullptr;
    }
    bus->daemon_ = std::move(daemon);
    bus->address_ = *address;
    return bus;
}

} // namespace framewell::testing
