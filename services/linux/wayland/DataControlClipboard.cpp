/*
 * Keeps a text on the seat's clipboard from a worker thread that owns the Wayland connection.
 * set() leaves the text in pending_, writes a byte to the wake pipe and waits; run() takes the
 * text between polls, makes a new source of it and, after a roundtrip, reports through applied_
 * and changed_. Pastes arrive as send events on the worker, which writes the text into the
 * reader's pipe. mutex_ guards the request, its counters and the flags; the Session belongs to the
 * worker alone and needs no lock.
 */
#include "DataControlClipboard.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <wayland-client.h>
#include <wayland-protocols/wlr-data-control-unstable-v1.h>

namespace framewell {

namespace {

// serve() runs inside event dispatch, so while one reader is slow, no other paste and no new text
// is handled.
constexpr auto readerPatience = std::chrono::seconds(1);

// Writes all of `text` to a reader's pipe, waiting at most readerPatience for it to take it.
void serve(int fd, const std::string& text) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // One deadline for all the waits together: if the first wait takes 300 ms, the next may last
    // 700 ms at most.
    const auto until = std::chrono::steady_clock::now() + readerPatience;
    std::size_t sent = 0;
    // An empty text skips the loop, and the close below gives the reader an immediate end of file.
    while (sent < text.size()) {
        ssize_t n = ::write(fd, text.data() + sent, text.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        // A full pipe (EAGAIN) or a signal (EINTR) is no failure: both go on to the poll below and
        // then try again.
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            break; // the reader closed its end
        }
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd wait{.fd = fd, .events = POLLOUT, .revents = 0};
        // The time left is tested first because poll takes a negative timeout as "wait forever".
        // Less than a millisecond left rounds down to 0 and ends the wait too.
        if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
    }
    ::close(fd);
}

} // namespace

// The thread's connection: the seat's data-control device and the source that holds the text now.
struct DataControlClipboard::Session {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    zwlr_data_control_manager_v1* manager = nullptr;
    zwlr_data_control_device_v1* device = nullptr;
    // Null while the clipboard is not ours: before the first text, after an emptying set(), or
    // once cancelled.
    zwlr_data_control_source_v1* source = nullptr;
    zwlr_data_control_offer_v1* offer = nullptr; // the selection now, as the device last announced it
    // Read when a paste asks for it, not when the source is made, so it must stay unchanged as
    // long as the source lives.
    std::string text;

    // Also cleans up a half-made session from open(), hence the null checks. The display goes
    // last, since the other objects are proxies on its connection.
    ~Session() {
        dropSource();
        if (offer) {
            zwlr_data_control_offer_v1_destroy(offer);
        }
        if (device) {
            zwlr_data_control_device_v1_destroy(device);
        }
        if (manager) {
            zwlr_data_control_manager_v1_destroy(manager);
        }
        if (seat) {
            wl_seat_destroy(seat);
        }
        if (registry) {
            wl_registry_destroy(registry);
        }
        if (display) {
            wl_display_disconnect(display);
        }
    }

    void dropSource() {
        if (source) {
            zwlr_data_control_source_v1_destroy(source);
            source = nullptr;
        }
    }

    // Each text gets a new source, because the protocol lets a source be used for one selection
    // only. Its types must all be offered before set_selection. With no value, source stays null
    // after dropSource(), and a null selection empties the clipboard.
    void set(const std::optional<std::string>& value) {
        dropSource();
        if (value) {
            text = *value;
            source = zwlr_data_control_manager_v1_create_data_source(manager);
            // Static because libwayland keeps the pointer to the listener and does not copy it.
            static const zwlr_data_control_source_v1_listener listener{&send, &cancelled};
            zwlr_data_control_source_v1_add_listener(source, &listener, this);
            for (const char* type : mimeTypes) {
                zwlr_data_control_source_v1_offer(source, type);
            }
        }
        zwlr_data_control_device_v1_set_selection(device, source);
    }

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t) {
        auto* self = static_cast<Session*>(data);
        // The first seat announced is used; later ones are passed over. Version 1 is enough, as
        // the seat only serves to get its device.
        if (!self->seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
            self->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        } else if (!self->manager &&
                   std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
            self->manager = static_cast<zwlr_data_control_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
        }
    }
    static void globalRemove(void*, wl_registry*, std::uint32_t) {}

    // The type asked for is not looked at: every offered type gets the same bytes. serve() closes
    // the descriptor.
    static void send(void* data, zwlr_data_control_source_v1*, const char*, std::int32_t fd) {
        serve(fd, static_cast<Session*>(data)->text);
    }
    static void cancelled(void* data, zwlr_data_control_source_v1* source) {
        auto* self = static_cast<Session*>(data);
        if (self->source == source) {
            self->dropSource(); // another program has the clipboard now
        }
    }

    // The device announces each selection (ours too) with an offer, which is not read here but must be
    // kept until the next selection replaces it, as the protocol asks.
    static void dataOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
    // A null offer means an empty clipboard and is stored as such, so the next call has nothing to
    // destroy.
    static void selection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
        auto* self = static_cast<Session*>(data);
        if (self->offer && self->offer != offer) {
            zwlr_data_control_offer_v1_destroy(self->offer);
        }
        self->offer = offer;
    }
    // The null device tells run() to make no more requests on it.
    static void finished(void* data, zwlr_data_control_device_v1*) {
        auto* self = static_cast<Session*>(data);
        zwlr_data_control_device_v1_destroy(self->device);
        self->device = nullptr;
    }
    static void primarySelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}

    static std::unique_ptr<Session> open(const std::string& displayName) {
        auto session = std::make_unique<Session>();
        session->display = wl_display_connect(displayName.empty() ? nullptr : displayName.c_str());
        if (!session->display) {
            return nullptr;
        }
        static const wl_registry_listener registryListener{&global, &globalRemove};
        session->registry = wl_display_get_registry(session->display);
        wl_registry_add_listener(session->registry, &registryListener, session.get());
        // The roundtrip returns after the registry has announced its globals, so a seat or manager
        // still null here is one the compositor lacks.
        if (wl_display_roundtrip(session->display) < 0 || !session->seat || !session->manager) {
            return nullptr;
        }
        session->device = zwlr_data_control_manager_v1_get_data_device(session->manager, session->seat);
        static const zwlr_data_control_device_v1_listener deviceListener{&dataOffer, &selection, &finished,
                                                                         &primarySelection};
        zwlr_data_control_device_v1_add_listener(session->device, &deviceListener, session.get());
        // This roundtrip brings the device's first events. A finished event among them leaves
        // device null, which run() checks for.
        return wl_display_roundtrip(session->display) < 0 ? nullptr : std::move(session);
    }
};

DataControlClipboard::DataControlClipboard(std::string displayName) : displayName_(std::move(displayName)) {
}

// stopping_ is set before the byte is written, so the woken thread is sure to see it. The pipe is
// closed only after the join, as the thread polls it until then. A thread that ended on a failure
// still has to be joined.
DataControlClipboard::~DataControlClipboard() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (thread_.joinable()) {
        char stop = 's';
        [[maybe_unused]] ssize_t ignored = ::write(wake_[1], &stop, 1);
        thread_.join();
    }
    for (int fd : wake_) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool DataControlClipboard::set(std::optional<std::string> text) {
    std::unique_lock lock(mutex_);
    if (failed_) {
        return false;
    }
    if (!thread_.joinable()) {
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
            failed_ = true;
            return false;
        }
        thread_ = std::thread([this] { run(); });
    }
    // A text not yet taken is replaced, so only the latest reaches the compositor. If requests 4
    // and 5 come before the thread looks, it applies the text of 5 and sets applied_ to 5, which
    // ends both waits.
    pending_ = std::move(text);
    const std::uint64_t request = ++requested_;
    char wake = 'w';
    // If the pipe is full the byte is lost without harm: the unread ones wake the thread as well.
    [[maybe_unused]] ssize_t ignored = ::write(wake_[1], &wake, 1);
    // The compositor answers at once; the wait only keeps a quick paste after the copy from finding the
    // old text.
    changed_.wait_for(lock, std::chrono::seconds(2), [&] { return failed_ || applied_ >= request; });
    // False after a timeout does not withdraw the text: the thread may still apply it later.
    return !failed_ && applied_ >= request;
}

void DataControlClipboard::run() {
    std::unique_ptr<Session> session = Session::open(displayName_);
    if (!session || !session->device) {
        std::lock_guard lock(mutex_);
        failed_ = true;
        changed_.notify_all();
        return;
    }
    const int displayFd = wl_display_get_fd(session->display);
    for (;;) {
        // Two levels: the outer one tells whether there is a request, the inner one whether it is
        // a text or an emptying of the clipboard.
        std::optional<std::optional<std::string>> next;
        std::uint64_t request = 0;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return; // the session goes with the thread's stack, and the clipboard with it
            }
            next = std::exchange(pending_, std::nullopt);
            request = requested_;
        }
        if (next && session->device) {
            session->set(*next);
            // Sends the queued requests and waits until the compositor has handled them, so that
            // set() returns only after the change.
            wl_display_roundtrip(session->display);
            std::lock_guard lock(mutex_);
            applied_ = request;
            changed_.notify_all();
        }
        // prepare_read refuses while events are still queued, so these are dispatched first.
        // Otherwise the poll could sleep on events that were already read.
        while (wl_display_prepare_read(session->display) != 0) {
            wl_display_dispatch_pending(session->display);
        }
        // Requests made by the callbacks only sit in a buffer until flushed, and the poll below
        // has no timeout.
        wl_display_flush(session->display);
        pollfd fds[2] = {{.fd = displayFd, .events = POLLIN, .revents = 0},
                         {.fd = wake_[0], .events = POLLIN, .revents = 0}};
        int ready = ::poll(fds, 2, -1);
        // A successful prepare_read must be ended by either a read or a cancel, also when only the
        // wake pipe woke the poll.
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            wl_display_read_events(session->display);
        } else {
            wl_display_cancel_read(session->display);
        }
        if (fds[0].revents & (POLLERR | POLLHUP)) {
            std::lock_guard lock(mutex_);
            failed_ = true; // the compositor went away
            changed_.notify_all();
            return;
        }
        wl_display_dispatch_pending(session->display);
        // Emptied before the loop looks at pending_ again: a text stored after that look leaves a
        // new byte, which ends the next poll at once. The pipe is non-blocking, so the read loop
        // stops when nothing is left.
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
    }
}

} // namespace framewell
