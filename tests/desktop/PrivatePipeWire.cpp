/*
 * Runs a PipeWire daemon and WirePlumber for one test, with a bus, a runtime folder and an
 * environment of their own, and the command-line clients that feed and question them. start()
 * builds the folders and the bus first, since environment() is made from them, then points this
 * process's variables there and starts the daemon. The video and audio calls go through client(),
 * which runs gst-launch-1.0 with the same environment and a log in the same folder. link() and
 * hasNode() run a short-lived tool again and again until it succeeds or time runs out.
 */
#include "PrivatePipeWire.h"

#include "DiesWithTest.h"
#include "tests/support/WaitUntil.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace framewell::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One format both ends accept: a source that offers more, or a consumer that asks for none, leaves the
// negotiation to chance ("no more input formats").
const std::string videoCaps = "video/x-raw,format=BGRx,width=320,height=240,framerate=30/1";

} // namespace

// A failure on the way returns nothing and drops the half-built object, whose destructor then ends
// whatever had been started.
std::unique_ptr<PrivatePipeWire> PrivatePipeWire::start(std::string& whyNot) {
    auto pipewire = std::unique_ptr<PrivatePipeWire>(new PrivatePipeWire());
    pipewire->runtime_ = pipewire->folder_ / "run";
    fs::create_directory(pipewire->runtime_);
    ::chmod(pipewire->runtime_.c_str(), 0700);
    for (const char* folder : {"home", "config", "state"}) {
        fs::create_directory(pipewire->folder_ / folder);
    }
    // The bus comes before the first call of environment(), which reads its address.
    pipewire->bus_ = PrivateBus::start("", whyNot);
    if (!pipewire->bus_) {
        return nullptr;
    }
    for (const std::string& entry : pipewire->environment()) {
        // Splits at the first equals sign only, as a value may hold more:
        // "DBUS_SESSION_BUS_ADDRESS=unix:path=/x" gives the value "unix:path=/x".
        const auto equals = entry.find('=');
        pipewire->ownEnvironment_.push_back(
            std::make_unique<ScopedEnvironment>(entry.substr(0, equals), entry.substr(equals + 1)));
    }
    // A variable of the outer session would send this process's clients to another daemon.
    pipewire->ownEnvironment_.push_back(std::make_unique<ScopedEnvironment>("PIPEWIRE_REMOTE", std::nullopt));
    if (!pipewire->startDaemon(whyNot)) {
        return nullptr;
    }
    return pipewire;
}

PrivatePipeWire::~PrivatePipeWire() {
    stopDaemon();
}

// Built anew at each call from runtime_, folder_ and bus_, so all three must be set. The two
// display variables are given as empty, which hides a display of the outer session from the
// programs started with this list.
std::vector<std::string> PrivatePipeWire::environment() const {
    return {
        "XDG_RUNTIME_DIR=" + runtime_.string(),
        "PIPEWIRE_RUNTIME_DIR=" + runtime_.string(),
        "DBUS_SESSION_BUS_ADDRESS=" + bus_->address(),
        "HOME=" + (folder_ / "home").string(),
        "XDG_CONFIG_HOME=" + (folder_ / "config").string(),
        "XDG_STATE_HOME=" + (folder_ / "state").string(),
        "DISPLAY=",
        "WAYLAND_DISPLAY=",
    };
}

// Needs the folders and the bus that start() made; both outlive stopDaemon(), so a restart comes
// back at the same socket path and bus address.
bool PrivatePipeWire::startDaemon(std::string& whyNot) {
    const std::string log = (folder_ / "daemon.log").string();
    const auto options = diesWithTest({.environment = environment(), .output = log, .errors = log});
    daemon_ = ChildProcess::start("pipewire", {}, options, whyNot);
    if (!daemon_) {
        return false;
    }
    // A daemon that dies ends the wait early; the second check tells that ending from a socket
    // that appeared.
    if (!waitUntil([this] { return fs::exists(runtime_ / "pipewire-0") || !daemon_->running(); }, 10s) ||
        !daemon_->running()) {
        whyNot = "pipewire did not open its socket (" + log + ")";
        return false;
    }
    // WirePlumber is a client of the daemon, so it starts only once there is a socket to connect
    // to.
    sessionManager_ = ChildProcess::start("wireplumber", {}, options, whyNot);
    return sessionManager_ != nullptr;
}

bool PrivatePipeWire::hasNode(const std::string& nodeName, std::chrono::milliseconds timeout) {
    // The closing quote makes the match exact at its end: looking for "cam" does not find a node
    // named "cam2".
    const std::string wanted = "node.name = \"" + nodeName + "\"";
    return waitUntil(
        [&] {
            std::string whyNot;
            auto list = ChildProcess::start("pw-cli", {"ls", "Node"},
                                            {.environment = environment(), .captureOutput = true}, whyNot);
            return list && list->readAll(5s).find(wanted) != std::string::npos;
        },
        timeout);
}

// Gathers the .log files lying directly in the folder, each under a line with its file name, in
// whatever order the directory lists them.
std::string PrivatePipeWire::logs() const {
    std::string all;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
        if (entry.path().extension() == ".log") {
            std::ostringstream text;
            text << std::ifstream(entry.path()).rdbuf();
            all += "--- " + entry.path().filename().string() + "\n" + text.str();
        }
    }
    return all;
}

// The client goes before the daemon it is connected to. Clearing the pointers makes a second call
// do nothing, as when the destructor follows a stop made by the test.
void PrivatePipeWire::stopDaemon() {
    if (sessionManager_) {
        sessionManager_->stop();
        sessionManager_.reset();
    }
    if (daemon_) {
        daemon_->stop();
        daemon_.reset();
    }
}

// A pipeline still running after 300 ms counts as started; one that ends sooner is reported as a
// failure. The log is named after `name`, so two clients with the same name share one file.
std::unique_ptr<ChildProcess> PrivatePipeWire::client(const std::string& name,
                                                      const std::vector<std::string>& pipeline,
                                                      std::string& whyNot) {
    std::vector<std::string> arguments{"-q"};
    arguments.insert(arguments.end(), pipeline.begin(), pipeline.end());
    const std::string log = (folder_ / (name + ".log")).string();
    auto process = ChildProcess::start(
        "gst-launch-1.0", arguments,
        diesWithTest({.environment = environment(), .output = log, .errors = log}), whyNot);
    // A missing element ends the pipeline at once.
    if (process && process->waitForExit(300ms)) {
        whyNot = "gst-launch-1.0 could not run the pipeline (is gstreamer1.0-pipewire installed?)";
        return nullptr;
    }
    return process;
}

std::unique_ptr<ChildProcess> PrivatePipeWire::offerVideo(const std::string& nodeName,
                                                          const std::string& mediaClass,
                                                          const std::vector<std::string>& properties,
                                                          std::string& whyNot) {
    // One comma-separated structure: "Video/Source", "cam" and {"media.role=Screen"} give
    // "props,media.class=Video/Source,node.name=cam,media.role=Screen". A bare comma inside a
    // property would start another field.
    std::string streamProperties = "props,media.class=" + mediaClass + ",node.name=" + nodeName;
    for (const std::string& property : properties) {
        streamProperties += "," + property;
    }
    return client(nodeName,
                  {"videotestsrc", "is-live=true", "!", videoCaps, "!", "pipewiresink", "mode=provide",
                   "client-name=" + nodeName, "stream-properties=" + streamProperties},
                  whyNot);
}

std::unique_ptr<ChildProcess> PrivatePipeWire::takeVideo(const std::string& target, std::string& whyNot,
                                                         const std::vector<std::string>& properties) {
    // The name serves as client name and log name: target "cam" gives viewer-of-cam and
    // viewer-of-cam.log, an empty one viewer-of-nothing.
    const std::string name = "viewer-of-" + (target.empty() ? std::string("nothing") : target);
    std::vector<std::string> pipeline{"pipewiresrc", "client-name=" + name};
    if (!target.empty()) {
        pipeline.push_back("target-object=" + target);
    }
    if (!properties.empty()) {
        std::string streamProperties = "props";
        for (const std::string& property : properties) {
            streamProperties += "," + property;
        }
        pipeline.push_back("stream-properties=" + streamProperties);
    }
    pipeline.insert(pipeline.end(), {"!", videoCaps, "!", "fakesink"});
    return client(name, pipeline, whyNot);
}

bool PrivatePipeWire::link(const std::string& output, const std::string& input,
                           std::chrono::milliseconds timeout) {
    // pw-link fails while either port is still missing: tried until both are there.
    return waitUntil(
        [&] {
            // The reason is dropped, since a failed try is expected while a port is missing. One
            // try may itself take up to 5 s.
            std::string whyNot;
            auto linking =
                ChildProcess::start("pw-link", {output, input}, {.environment = environment()}, whyNot);
            return linking && linking->waitForExit(5s) == 0;
        },
        timeout);
}

std::unique_ptr<ChildProcess> PrivatePipeWire::playAudio(const std::string& name, std::string& whyNot) {
    return client(name, {"audiotestsrc", "is-live=true", "!", "pipewiresink", "client-name=" + name}, whyNot);
}

} // namespace framewell::testing
