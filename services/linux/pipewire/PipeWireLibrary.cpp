/*
 * Opens libpipewire at run time and fills one table of function pointers that all callers share.
 * The first get() runs load(), which opens the library, looks up the functions by name and
 * initialises it; later calls return the same result. A caller gets either a full, initialised
 * table or null, and a null also stays for the life of the process.
 */
#include "PipeWireLibrary.h"

#include <dlfcn.h>

namespace framewell {

namespace {

// `Function` is deduced from the table's member, so the untyped dlsym result takes that member's
// type. Nothing checks that `name` belongs to that member: each pair must be matched by hand.
template <typename Function> bool resolve(void* library, const char* name, Function& into) {
    into = reinterpret_cast<Function>(::dlsym(library, name));
    return into != nullptr;
}

const PipeWireLibrary* load() {
    // Never closed: the library's own threads and atexit handlers may outlive any owner of ours.
    void* library = ::dlopen(PipeWireLibrary::soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return nullptr;
    }
    static PipeWireLibrary table;
    // The && chain stops at the first missing name and leaves the later members null, so an
    // incomplete table is not handed out.
    const bool complete = resolve(library, "pw_init", table.init) &&
                          resolve(library, "pw_thread_loop_new", table.threadLoopNew) &&
                          resolve(library, "pw_thread_loop_destroy", table.threadLoopDestroy) &&
                          resolve(library, "pw_thread_loop_start", table.threadLoopStart) &&
                          resolve(library, "pw_thread_loop_stop", table.threadLoopStop) &&
                          resolve(library, "pw_thread_loop_lock", table.threadLoopLock) &&
                          resolve(library, "pw_thread_loop_unlock", table.threadLoopUnlock) &&
                          resolve(library, "pw_thread_loop_signal", table.threadLoopSignal) &&
                          resolve(library, "pw_thread_loop_get_time", table.threadLoopGetTime) &&
                          resolve(library, "pw_thread_loop_timed_wait_full", table.threadLoopTimedWaitFull) &&
                          resolve(library, "pw_thread_loop_get_loop", table.threadLoopGetLoop) &&
                          resolve(library, "pw_properties_new", table.propertiesNew) &&
                          resolve(library, "pw_context_new", table.contextNew) &&
                          resolve(library, "pw_context_load_module", table.contextLoadModule) &&
                          resolve(library, "pw_context_destroy", table.contextDestroy) &&
                          resolve(library, "pw_context_connect", table.contextConnect) &&
                          resolve(library, "pw_core_disconnect", table.coreDisconnect) &&
                          resolve(library, "pw_proxy_destroy", table.proxyDestroy);
    if (!complete) {
        return nullptr;
    }
    // Runs before the table is returned, so no caller can reach another function ahead of pw_init.
    table.init(nullptr, nullptr);
    return &table;
}

} // namespace

const PipeWireLibrary* PipeWireLibrary::get() {
    static const PipeWireLibrary* const library = load();
    return library;
}

} // namespace framewell
