// activation-token: asks the compositor for an xdg-activation token, as a launcher does for the program it
// starts, and prints it. Exit 1 when the compositor offers no activation or gives no token.
#include <cstdio>
#include <cstring>
#include <string>
#include <wayland-client.h>
#include <wayland-protocols/xdg-activation-v1.h>

namespace {

// The callbacks below fill these three and main reads them; they run on main's own thread, inside
// its roundtrip and dispatch calls, so no lock is needed.
xdg_activation_v1* activation = nullptr;
std::string token;
bool done = false;

void global(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
        activation = static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
    }
}
void globalRemove(void*, wl_registry*, std::uint32_t) {
}
void tokenDone(void*, xdg_activation_token_v1*, const char* value) {
    token = value;
    done = true;
}

} // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "activation-token: no Wayland display\n");
        return 1;
    }
    static const wl_registry_listener registryListener{global, globalRemove};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    // Globals are announced as events, so activation stays null until this roundtrip has delivered
    // them.
    wl_display_roundtrip(display);
    if (!activation) {
        std::fprintf(stderr, "activation-token: no xdg_activation_v1\n");
        return 1;
    }
    static const xdg_activation_token_v1_listener tokenListener{tokenDone};
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation);
    xdg_activation_token_v1_add_listener(request, &tokenListener, nullptr);
    xdg_activation_token_v1_set_app_id(request, "framewell");
    // The commit ends the setup of the request, so the app id has to be set before it; the token
    // then arrives as an event.
    xdg_activation_token_v1_commit(request);
    // Dispatch blocks until events come and returns -1 once the connection fails, so the loop can
    // end without a token; done tells the two cases apart.
    while (!done && wl_display_dispatch(display) >= 0) {
    }
    if (!done) {
        return 1;
    }
    std::printf("%s\n", token.c_str());
    xdg_activation_token_v1_destroy(request);
    xdg_activation_v1_destroy(activation);
    wl_registry_destroy(registry);
    // Disconnecting does not flush, so this roundtrip makes sure the destroy requests are sent.
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
