#pragma once

#include <pipewire/impl-module.h>
#include <pipewire/pipewire.h>

namespace framewell {

// libpipewire, loaded when the screen casts are first asked for, so that Framewell starts, and --report
// runs, on a machine without it; and, since the program is not linked to it, no start pays for loading it
// and the libraries it brings. Only the functions the connection calls are looked up, each typed by the
// library's own declaration, so a wrong signature does not compile. (Everything else the connection uses,
// the registry and the objects it binds, goes through the method tables of the objects themselves.)
//
// Unlike libdbus's stand-ins (dbus/LazyDbus.cpp), these are a table rather than definitions of the
// library's names: without the library there is nothing to fall back on but "could not look", which one
// check says, and no pw_* name is defined in the program, where it would stand in for the real library in
// any other library of the process that links it.
struct PipeWireLibrary {
    decltype(&::pw_init) init;
    decltype(&::pw_thread_loop_new) threadLoopNew;
    decltype(&::pw_thread_loop_destroy) threadLoopDestroy;
    decltype(&::pw_thread_loop_start) threadLoopStart;
    decltype(&::pw_thread_loop_stop) threadLoopStop;
    decltype(&::pw_thread_loop_lock) threadLoopLock;
    decltype(&::pw_thread_loop_unlock) threadLoopUnlock;
    decltype(&::pw_thread_loop_signal) threadLoopSignal;
    decltype(&::pw_thread_loop_get_time) threadLoopGetTime;
    decltype(&::pw_thread_loop_timed_wait_full) threadLoopTimedWaitFull;
    decltype(&::pw_thread_loop_get_loop) threadLoopGetLoop;
    decltype(&::pw_properties_new) propertiesNew;
    decltype(&::pw_context_new) contextNew;
    decltype(&::pw_context_load_module) contextLoadModule;
    decltype(&::pw_context_destroy) contextDestroy;
    decltype(&::pw_context_connect) contextConnect;
    decltype(&::pw_core_disconnect) coreDisconnect;
    decltype(&::pw_proxy_destroy) proxyDestroy;

    // The library under its soname, loaded and initialised on the first call (from any thread; later
    // calls wait for the first); null when it cannot be loaded or lacks one of the functions.
    static const PipeWireLibrary* get();

    static constexpr const char* soname = "libpipewire-0.3.so.0";
};

} // namespace framewell
