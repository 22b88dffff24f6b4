#include "PrivateBus.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace framewell::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::unique_ptr<PrivateBus> PrivateBus::start(const std::string& serviceDir, std::string& whyNot) {
    char dir[] = "/tmp/framewell-bus-XXXXXX";
    if (!::mkdtemp(dir)) {
        whyNot = "mkdtemp failed";
        return nullptr;
    }
    const std::string config = std::string(dir) + "/session.conf";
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
    ChildProcess::Options options{.environment = {},
                                  .captureOutput = true,
                                  .errorLog = std::string(dir) + "/daemon.err",
                                  .passAsFd3 = -1};
    auto daemon = ChildProcess::start(
        "dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"}, options, whyNot);
    if (!daemon) {
        fs::remove_all(dir);
        return nullptr;
    }
    auto address = daemon->readLine(10s);
    if (!address || address->empty()) {
        whyNot = "dbus-daemon did not print its address";
        fs::remove_all(dir);
        return nullptr;
    }
    auto bus = std::unique_ptr<PrivateBus>(new PrivateBus());
    bus->daemon_ = std::move(daemon);
    bus->address_ = *address;
    bus->configDir_ = dir;
    return bus;
}

PrivateBus::~PrivateBus() {
    daemon_.reset();
    std::error_code ignored;
    fs::remove_all(configDir_, ignored);
}

} // namespace framewell::testing
