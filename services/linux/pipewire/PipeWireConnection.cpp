#include "PipeWireConnection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace framewell {

namespace {

// The properties of an object as the graph keeps them: the keys its rules read, each value bounded.
PipeWireGraph::Properties kept(std::string_view type, const spa_dict* dictionary) {
    PipeWireGraph::Properties properties;
    if (dictionary == nullptr) {
        return properties;
    }
    for (std::uint32_t i = 0; i < dictionary->n_items; ++i) {
        const spa_dict_item& item = dictionary->items[i];
        // Keys the graph does not want are dropped here, before their values are copied; of a
        // repeated key the last value stays.
        if (item.key != nullptr && item.value != nullptr && PipeWireGraph::keepsKey(type, item.key)) {
            properties.insert_or_assign(item.key, PipeWireGraph::boundedValue(item.value));
        }
    }
    return properties;
}

constexpr std::string_view nodeType = PW_TYPE_INTERFACE_Node;
constexpr std::string_view clientType = PW_TYPE_INTERFACE_Client;

} // namespace

PipeWireConnection::PipeWireConnection(const PipeWireLibrary& library, std::chrono::milliseconds wait)
    : pw_(library), wait_(wait) {
}

PipeWireConnection::~PipeWireConnection() {
    if (loop_ == nullptr) {
        return;
    }
    // With the thread stopped no event runs, and nothing below needs the lock.
    pw_.threadLoopStop(loop_);
    // Proxies and the core go before the context they were made from, and the context before the
    // loop it runs on.
    disconnect();
    if (context_ != nullptr) {
        pw_.contextDestroy(context_);
    }
    pw_.threadLoopDestroy(loop_);
}

ScreenCastsReading PipeWireConnection::read(const PipeWireGraph::ProcessCheck& check) {
    // A context that could not be made once (the client configuration or the protocol module is
    // missing) cannot be made later either: it is not tried again.
    if (loop_ == nullptr && !loopFailed_) {
        loopFailed_ = !startLoop();
    }
    if (loop_ == nullptr) {
        return {.problem = ScreenCastsProblem::unreachable, .casts = {}};
    }
    pw_.threadLoopLock(loop_);
    // A lost connection becomes a disconnected one, so the same read goes straight on to connect
    // again.
    if (state_ == State::lost) {
        disconnect();
    }
    if (state_ == State::disconnected) {
        if (!connect()) {
            pw_.threadLoopUnlock(loop_);
            return {.problem = ScreenCastsProblem::unreachable, .casts = {}};
        }
        timespec deadline{};
        // The deadline is a point in time, set once: however often the wait below wakes, the whole
        // of it lasts no longer than `wait_`.
        pw_.threadLoopGetTime(loop_, &deadline, std::chrono::nanoseconds(wait_).count());
        // The timed wait gives up the lock while it sleeps, which lets the events run that change
        // the state; it returns nonzero at the deadline. The state is checked again after each
        // wake, as a wake alone does not mean an answer.
        while (state_ == State::waiting && pw_.threadLoopTimedWaitFull(loop_, &deadline) == 0) {
        }
    }
    ScreenCastsReading reading;
    switch (state_) {
    case State::ready:
        reading.casts = graph_.casts(check);
        break;
    // The connection is kept after a timeout. The next read does not wait again: it reports the
    // casts if the answer has come meanwhile, or noAnswer at once.
    case State::waiting:
        reading.problem = ScreenCastsProblem::noAnswer;
        break;
    case State::lost:
    case State::disconnected:
        reading.problem = ScreenCastsProblem::unreachable;
        break;
    }
    pw_.threadLoopUnlock(loop_);
    return reading;
}

bool PipeWireConnection::startLoop() {
    loop_ = pw_.threadLoopNew("pipewire-casts", nullptr);
    if (loop_ == nullptr) {
        return false;
    }
    // No configuration file, and the native protocol alone: of what the client configuration
    // (client.conf) loads, six modules and the D-Bus support (a bus connection of its own), reading the
    // registry needs only the protocol. The rest cost a report half a millisecond and the tray 1 MiB.
    // log.level 0 is what client.conf sets: the library prints nothing on stderr.
    pw_properties* properties =
        pw_.propertiesNew(PW_KEY_CONFIG_NAME, "null", "support.dbus", "false", "log.level", "0", nullptr);
    context_ = pw_.contextNew(pw_.threadLoopGetLoop(loop_), properties, 0);
    if (context_ != nullptr &&
        pw_.contextLoadModule(context_, "libpipewire-module-protocol-native", nullptr, nullptr) == nullptr) {
        pw_.contextDestroy(context_);
        context_ = nullptr;
    }
    if (context_ == nullptr || pw_.threadLoopStart(loop_) < 0) {
        if (context_ != nullptr) {
            pw_.contextDestroy(context_);
            context_ = nullptr;
        }
        pw_.threadLoopDestroy(loop_);
        loop_ = nullptr;
        return false;
    }
    return true;
}

bool PipeWireConnection::connect() {
    core_ = pw_.contextConnect(context_, nullptr, 0);
    if (core_ == nullptr) {
        return false;
    }
    static constexpr pw_core_events coreEvents{
        .version = PW_VERSION_CORE_EVENTS,
        .info = nullptr,
        .done = &onDone,
        .ping = nullptr,
        .error = &onError,
        .remove_id = nullptr,
        .bound_id = nullptr,
        .add_mem = nullptr,
        .remove_mem = nullptr,
    };
    static constexpr pw_registry_events registryEvents{
        .version = PW_VERSION_REGISTRY_EVENTS,
        .global = &onGlobal,
        .global_remove = &onGlobalRemove,
    };
    // The caller holds the loop's lock, so no event can run before both listeners are in place.
    pw_core_add_listener(core_, &coreListener_, &coreEvents, this);
    registry_ = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(registry_, &registryListener_, &registryEvents, this);
    state_ = State::waiting;
    boundSinceSync_ = false;
    // Sent after the request for the registry: the daemon answers in order, so the done event
    // follows the globals that exist now.
    sync();
    return true;
}

// Also serves a connection that is partly made or already gone. Needs the loop's lock, or a
// stopped loop, since it frees what the events use. Bound proxies go first, then the registry,
// then the core that carries them all.
void PipeWireConnection::disconnect() {
    while (!bound_.empty()) {
        unbind(bound_.begin()->first);
    }
    if (registry_ != nullptr) {
        spa_hook_remove(&registryListener_);
        pw_.proxyDestroy(reinterpret_cast<pw_proxy*>(registry_));
        registry_ = nullptr;
    }
    if (core_ != nullptr) {
        spa_hook_remove(&coreListener_);
        pw_.coreDisconnect(core_);
        core_ = nullptr;
    }
    // Ids belong to one connection; the next one announces its objects afresh.
    graph_.clear();
    state_ = State::disconnected;
}

void PipeWireConnection::sync() {
    // Only the latest number is kept, so the answer to an earlier sync no longer matches in
    // onDone.
    syncSeq_ = pw_core_sync(core_, PW_ID_CORE, 0);
}

void PipeWireConnection::bind(std::uint32_t id, const char* type, std::uint32_t version) {
    // The same client can be asked for more than once, as by several of its nodes; one proxy per
    // id is enough.
    if (bound_.contains(id)) {
        return;
    }
    auto* proxy = static_cast<pw_proxy*>(pw_registry_bind(registry_, id, type, version, 0));
    if (proxy == nullptr) {
        return;
    }
    // On the heap because the listener is linked into the proxy's list by address, and the events
    // get this address as their data: it must not move when the map does.
    auto bound = std::make_unique<Bound>(Bound{.owner = this, .id = id, .proxy = proxy, .listener = {}});
    const std::string_view kind = type;
    if (kind == nodeType) {
        static constexpr pw_node_events events{
            .version = PW_VERSION_NODE_EVENTS, .info = &onNodeInfo, .param = nullptr};
        pw_node_add_listener(reinterpret_cast<pw_node*>(proxy), &bound->listener, &events, bound.get());
    } else if (kind == clientType) {
        static constexpr pw_client_events events{
            .version = PW_VERSION_CLIENT_EVENTS, .info = &onClientInfo, .permissions = nullptr};
        pw_client_add_listener(reinterpret_cast<pw_client*>(proxy), &bound->listener, &events, bound.get());
    } else {
        static constexpr pw_link_events events{.version = PW_VERSION_LINK_EVENTS, .info = &onLinkInfo};
        pw_link_add_listener(reinterpret_cast<pw_link*>(proxy), &bound->listener, &events, bound.get());
    }
    bound_.emplace(id, std::move(bound));
    boundSinceSync_ = true;
}

void PipeWireConnection::unbind(std::uint32_t id) {
    auto it = bound_.find(id);
    if (it == bound_.end()) {
        return;
    }
    // The hook lies inside the entry, so it is unlinked before the erase frees it.
    spa_hook_remove(&it->second->listener);
    pw_.proxyDestroy(it->second->proxy);
    bound_.erase(it);
}

void PipeWireConnection::onGlobal(void* data, std::uint32_t id, std::uint32_t /*permissions*/,
                                  const char* type, std::uint32_t version, const spa_dict* properties) {
    auto* self = static_cast<PipeWireConnection*>(data);
    if (type == nullptr) {
        return;
    }
    const PipeWireGraph::Wanted wanted = self->graph_.added(id, type, kept(type, properties));
    if (wanted.bindThis) {
        const bool isNode = std::string_view(type) == nodeType;
        // The lower of the two versions: neither more than the daemon offers nor more than this
        // code was built for.
        self->bind(id, isNode ? PW_TYPE_INTERFACE_Node : PW_TYPE_INTERFACE_Link,
                   std::min<std::uint32_t>(version, isNode ? PW_VERSION_NODE : PW_VERSION_LINK));
    }
    if (wanted.bindClient) {
        self->bind(*wanted.bindClient, PW_TYPE_INTERFACE_Client, PW_VERSION_CLIENT);
    }
}

void PipeWireConnection::onGlobalRemove(void* data, std::uint32_t id) {
    auto* self = static_cast<PipeWireConnection*>(data);
    self->graph_.removed(id);
    // Removals come for objects that were never bound too; unbind ignores those.
    self->unbind(id);
}

void PipeWireConnection::onDone(void* data, std::uint32_t id, int seq) {
    auto* self = static_cast<PipeWireConnection*>(data);
    if (id != PW_ID_CORE || seq != self->syncSeq_ || self->state_ != State::waiting) {
        return;
    }
    // The objects bound while the globals came in answer after the first round trip: one more.
    if (self->boundSinceSync_) {
        self->boundSinceSync_ = false;
        self->sync();
        return;
    }
    self->state_ = State::ready;
    // Wakes the waiting read; false means that this thread does not wait for it to take notice.
    self->pw_.threadLoopSignal(self->loop_, false);
}

void PipeWireConnection::onError(void* data, std::uint32_t id, int /*seq*/, int result,
                                 const char* /*message*/) {
    auto* self = static_cast<PipeWireConnection*>(data);
    // An error on a bound object (one that went away as it was bound) leaves the connection as it is; one
    // on the core itself, such as the broken pipe of a daemon that ended, ends it. It is torn down by the
    // next read, outside this event, which belongs to the very core it would destroy.
    if (id != PW_ID_CORE || result == 0) {
        return;
    }
    self->state_ = State::lost;
    self->pw_.threadLoopSignal(self->loop_, false);
}

void PipeWireConnection::onNodeInfo(void* data, const pw_node_info* info) {
    auto* bound = static_cast<Bound*>(data);
    // An info event also comes for other changes; without this bit the properties are not news,
    // and the graph keeps those it has.
    if (info != nullptr && (info->change_mask & PW_NODE_CHANGE_MASK_PROPS) != 0) {
        bound->owner->graph_.nodeInfo(bound->id, kept(nodeType, info->props));
    }
}

void PipeWireConnection::onClientInfo(void* data, const pw_client_info* info) {
    auto* bound = static_cast<Bound*>(data);
    if (info != nullptr && (info->change_mask & PW_CLIENT_CHANGE_MASK_PROPS) != 0) {
        bound->owner->graph_.clientInfo(bound->id, kept(clientType, info->props));
    }
}

void PipeWireConnection::onLinkInfo(void* data, const pw_link_info* info) {
    auto* bound = static_cast<Bound*>(data);
    if (info != nullptr && (info->change_mask & PW_LINK_CHANGE_MASK_STATE) != 0) {
        // Passed on at every change of state, so a link in any other state is reported as not
        // failed.
        bound->owner->graph_.linkFailed(bound->id, info->state == PW_LINK_STATE_ERROR ||
                                                       info->state == PW_LINK_STATE_UNLINKED);
    }
}

} // namespace framewell
