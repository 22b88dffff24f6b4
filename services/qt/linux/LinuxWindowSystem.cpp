/*
 * Answers whether the panel can follow the pointer, and passes a launch's activation token to the
 * Wayland compositor. activateForLaunch() borrows the toolkit's display and surface, finds the
 * activation global with a roundtrip on a private queue, sends the token and then tears down what
 * it made. Nothing is kept between calls, so each activation looks the global up again.
 */
#include "LinuxWindowSystem.h"

#include <cstring>
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>
#include <QWindow>
#include <wayland-client.h>
#include <wayland-protocols/xdg-activation-v1.h>

namespace framewell {

namespace {

// The compositor's activation global, bound for one request on a queue of this function's own, so that
// the toolkit's own event queue never sees the objects.
struct ActivationBinding {
    xdg_activation_v1* activation = nullptr;

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t) {
        auto* self = static_cast<ActivationBinding*>(data);
        // The first match is kept, since binding a second would overwrite the pointer and leak the
        // first object.
        if (!self->activation && std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
            self->activation = static_cast<xdg_activation_v1*>(
                wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
        }
    }
    static void globalRemove(void*, wl_registry*, std::uint32_t) {}
};

} // namespace

bool LinuxWindowSystem::panelFollowsPointer() {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) {
        return false;
    }
    // On "xcb", a non-empty WAYLAND_DISPLAY is taken as the sign of XWayland and gives false.
    return !(platform == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
}

bool LinuxWindowSystem::activateForLaunch(QWindow& window, const LaunchContext& context) {
    if (context.activationToken.empty() ||
        !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return false;
    }
    // The toolkit's own connection and the window's surface. Qt 6.4 has no public call for either; the
    // native interface has given both since Qt 5.
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native) {
        return false;
    }
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &window));
    if (!display || !surface) {
        return false;
    }

    wl_event_queue* queue = wl_display_create_queue(display);
    // Objects made through a proxy inherit its queue. Setting the queue on a wrapper gives the
    // registry, and what is bound from it, the private queue while the toolkit's display keeps its
    // own.
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    wl_registry* registry = wl_display_get_registry(wrapped);
    ActivationBinding binding;
    static const wl_registry_listener listener{&ActivationBinding::global, &ActivationBinding::globalRemove};
    wl_registry_add_listener(registry, &listener, &binding);
    bool sent = false;
    // The compositor announces its globals during this blocking roundtrip, which is what fills in
    // `binding`. A negative result means the connection failed.
    if (wl_display_roundtrip_queue(display, queue) >= 0 && binding.activation) {
        xdg_activation_v1_activate(binding.activation, context.activationToken.c_str(), surface);
        xdg_activation_v1_destroy(binding.activation);
        // The request is only buffered until flushed and has no reply, so true means it was
        // written out, not that the window was raised.
        sent = wl_display_flush(display) >= 0;
    }
    // The registry and the wrapper are attached to the queue, so they go before it.
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapped);
    wl_event_queue_destroy(queue);
    return sent;
}

} // namespace framewell
