// virtual-pointer X Y WIDTH HEIGHT [BUTTON]: moves a pointer of its own to (X, Y) of the compositor's
// whole layout (WIDTH x HEIGHT, all outputs) and clicks BUTTON there (1 left, 2 middle, 3 right; 0 only
// moves). A headless seat has no pointer of its own, and one made by the compositor's tools reaches no
// client. Exit 1 without a compositor that offers virtual pointers.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <wayland-client.h>
#include <wayland-protocols/wlr-virtual-pointer-unstable-v1.h>

namespace {

wl_seat* seat = nullptr;
zwlr_virtual_pointer_manager_v1* manager = nullptr;

void global(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}
void globalRemove(void*, wl_registry*, std::uint32_t) {
}

std::uint32_t now() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: virtual-pointer X Y WIDTH HEIGHT [BUTTON]\n");
        return 2;
    }
    const auto x = static_cast<std::uint32_t>(std::atoi(argv[1]));
    const auto y = static_cast<std::uint32_t>(std::atoi(argv[2]));
    const auto width = static_cast<std::uint32_t>(std::atoi(argv[3]));
    const auto height = static_cast<std::uint32_t>(std::atoi(argv[4]));
    const int button = argc > 5 ? std::atoi(argv[5]) : 1;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "virtual-pointer: no Wayland display\n");
        return 1;
    }
    static const wl_registry_listener listener{global, globalRemove};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, nullptr);
    wl_display_roundtrip(display);
    if (!manager) {
        std::fprintf(stderr, "virtual-pointer: no zwlr_virtual_pointer_manager_v1\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);
    pause(100); // the compositor adds the device to the seat first
    zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), x, y, width, height);
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
    pause(100); // the client under the pointer sees it enter before the press
    if (button > 0) {
        const std::uint32_t code = button == 1   ? 0x110
                                   : button == 2 ? 0x112
                                                 : 0x111; // BTN_LEFT, _MIDDLE, _RIGHT
        for (std::uint32_t state : {1u, 0u}) {
            zwlr_virtual_pointer_v1_button(pointer, now(), code, state);
            zwlr_virtual_pointer_v1_frame(pointer);
            wl_display_roundtrip(display);
            pause(60);
        }
    }
    pause(200); // a device that goes at once may take its last events with it
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(manager);
    if (seat) {
        wl_seat_destroy(seat);
    }
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
