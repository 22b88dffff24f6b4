#pragma once

#include "PrivateBus.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace framewell::testing {

// A PipeWire daemon and its session manager (WirePlumber, which links a stream to its target) of a test's
// own: a session bus for WirePlumber, a private runtime folder, and this process's environment pointed at
// it for the object's life, so that a PipeWire client made here finds this daemon and no other. Each
// program is tied to the test and stopped by its pid.
class PrivatePipeWire {
public:
    static std::unique_ptr<PrivatePipeWire> start(std::string& whyNot);
    ~PrivatePipeWire();

    // Ends the daemon and its session manager, and starts them again in the same folder: a restart.
    void stopDaemon();
    bool startDaemon(std::string& whyNot);

    // A GStreamer pipeline offering test video as a node of `mediaClass` named `nodeName` with the stream
    // properties `properties` ("media.role=Screen", ...), or one taking in the node named `target` (empty:
    // none, for a link made by hand), its stream with the properties `properties`. Both run until
    // stopped; nothing when gst-launch-1.0 or PipeWire's GStreamer elements are missing.
    std::unique_ptr<ChildProcess> offerVideo(const std::string& nodeName, const std::string& mediaClass,
                                             const std::vector<std::string>& properties, std::string& whyNot);
    std::unique_ptr<ChildProcess> takeVideo(const std::string& target, std::string& whyNot,
                                            const std::vector<std::string>& properties = {});
    // Links the port `output` to the port `input` ("node:port") with pw-link, as a user may, once both
    // are there (within `timeout`); the link stays after pw-link ends.
    bool link(const std::string& output, const std::string& input, std::chrono::milliseconds timeout);
    // An app playing a test tone, as a desktop has many.
    std::unique_ptr<ChildProcess> playAudio(const std::string& name, std::string& whyNot);

    // Whether the daemon has a node named `nodeName` within `timeout` (asked with pw-cli). A stream that
    // names its target before the target is there is never linked: a test waits for the source first.
    bool hasNode(const std::string& nodeName, std::chrono::milliseconds timeout);

    // What the daemon and the pipelines printed, for a failing test to show.
    std::string logs() const;

    // The environment a client of this daemon needs ("NAME=value").
    std::vector<std::string> environment() const;
    const std::filesystem::path& runtimeDir() const { return runtime_; }

private:
    PrivatePipeWire() = default;
    // gst-launch-1.0 running `pipeline`, its output in NAME.log in the folder.
    std::unique_ptr<ChildProcess> client(const std::string& name, const std::vector<std::string>& pipeline,
                                         std::string& whyNot);

    TemporaryFolder folder_{"pipewire"};
    std::filesystem::path runtime_;
    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<ChildProcess> daemon_;
    std::unique_ptr<ChildProcess> sessionManager_;
    std::vector<std::unique_ptr<ScopedEnvironment>> ownEnvironment_;
};

} // namespace framewell::testing
