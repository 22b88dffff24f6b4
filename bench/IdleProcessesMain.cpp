// Tops this machine up to TOTAL processes with idle ones for a benchmark script (none when it lists that
// many already), and holds them until it is ended (they die with it) or its standard input closes. Prints
// "ready" once they all run. Usage: framewell_idle_processes TOTAL
#include "IdleProcesses.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TOTAL\n", argv[0]);
        return 2;
    }
    const framewell::bench::IdleProcesses idle(static_cast<std::size_t>(std::atol(argv[1])));
    std::printf("ready\n");
    std::fflush(stdout);
    char byte = 0;
    while (::read(0, &byte, 1) > 0) {
    }
    return 0;
}
