#pragma once

#include "PipeWireGraph.h"
#include "PipeWireLibrary.h"

#include <chrono>
#include <map>
#include <memory>
#include <pipewire/client.h>
#include <pipewire/link.h>
#include <pipewire/node.h>

namespace framewell {

// One connection to the PipeWire daemon, kept between scans, with a thread of its own (pw_thread_loop)
// that hears the registry and keeps the graph. Every call into the library from outside that thread holds
// the loop's lock, and so does every event the thread delivers; the graph is read and written under it.
//
// The connection is made on the first read, not before, so that building the service costs nothing. A
// read that finds it lost (the daemon ended or restarted) tears it down and connects again; one that
// finds no daemon says so, and the next read tries again: a connect to a missing socket costs a few
// microseconds. Only a new connection is waited for, up to `wait`, until the daemon has told every global
// and the properties of every object bound for them (two round trips); a daemon that takes longer is
// "noAnswer" until it has answered, and no later read waits.
class PipeWireConnection {
public:
    PipeWireConnection(const PipeWireLibrary& library, std::chrono::milliseconds wait);
    ~PipeWireConnection();
    PipeWireConnection(const PipeWireConnection&) = delete;
    PipeWireConnection& operator=(const PipeWireConnection&) = delete;

    // The casts the graph makes now, or why there is no graph. Any one thread but the loop's.
    ScreenCastsReading read(const PipeWireGraph::ProcessCheck& check);

private:
    enum class State { disconnected, waiting, ready, lost };

    // An object bound for the properties the registry does not tell.
    struct Bound {
        PipeWireConnection* owner;
        std::uint32_t id;
        pw_proxy* proxy;
        spa_hook listener;
    };

    bool startLoop();
    bool connect();
    void disconnect();
    void bind(std::uint32_t id, const char* type, std::uint32_t version);
    void unbind(std::uint32_t id);
    void sync();

    static void onGlobal(void* self, std::uint32_t id, std::uint32_t permissions, const char* type,
                         std::uint32_t version, const spa_dict* properties);
    static void onGlobalRemove(void* self, std::uint32_t id);
    static void onDone(void* self, std::uint32_t id, int seq);
    static void onError(void* self, std::uint32_t id, int seq, int result, const char* message);
    static void onNodeInfo(void* bound, const pw_node_info* info);
    static void onClientInfo(void* bound, const pw_client_info* info);
    static void onLinkInfo(void* bound, const pw_link_info* info);

    const PipeWireLibrary& pw_;
    const std::chrono::milliseconds wait_;
    pw_thread_loop* loop_ = nullptr;
    bool loopFailed_ = false;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    pw_registry* registry_ = nullptr;
    spa_hook coreListener_{};
    spa_hook registryListener_{};
    std::map<std::uint32_t, std::unique_ptr<Bound>> bound_;
    State state_ = State::disconnected;
    int syncSeq_ = 0;
    bool boundSinceSync_ = false;
    PipeWireGraph graph_;
};

} // namespace framewell
