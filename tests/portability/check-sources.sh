#!/usr/bin/env bash
# Fails when C++ code outside the Linux backend uses what only Linux (or glibc, or a libc++ that the Mac
# does not ship for macOS 13) has, or when a portable layer includes a platform header or tests a platform
# macro. Prints one line per hit: file:line: the rule, then the code. Usage: check-sources.sh ROOT
# Text after // is not looked at, so a comment may name what it avoids.
set -euo pipefail
root=${1:?usage: check-sources.sh ROOT}
cd "$root"

# Linux-only calls and headers, forbidden in every file but those in linux_allowed.
linux_only=(
    'pipe2|dup3|accept4|gettid|syscall|prctl|clone|splice|vmsplice|memfd_create|getrandom|eventfd|signalfd'
    'epoll_[a-z_]+|inotify_[a-z_]+|timerfd_[a-z_]+|sched_[gs]etaffinity|secure_getenv|get_current_dir_name'
    'canonicalize_file_name|strchrnul|mempcpy|pthread_[gs]etname_np|posix_spawn_file_actions_addclosefrom_np'
)
linux_only_words='program_invocation_(short_)?name|SOCK_CLOEXEC|SOCK_NONBLOCK|MSG_NOSIGNAL|O_PATH|O_TMPFILE|_GNU_SOURCE|__linux__|__gnu_linux__'
linux_only_headers='linux/|sys/(prctl|epoll|inotify|eventfd|timerfd|signalfd|sysinfo|syscall|sendfile)\.h|mntent\.h|X11/|xcb/|dbus/|services/linux/'
linux_only_text='/proc/'
# What the Mac's libc++ lacks for macOS 13 (or keeps experimental): floating-point to_chars and from_chars
# (their chars_format argument), std::format and <print> (floating point through to_chars), std::pmr,
# the time-zone database, std::jthread and its stop tokens.
libcxx_missing='std::chars_format|std::jthread|std::stop_token|std::stop_source|std::pmr|std::chrono::(current_zone|get_tzdb|locate_zone|zoned_time)'
libcxx_missing_headers='format|print|memory_resource|stop_token'

# Portable layers: no platform header and no platform macro at all.
portable_layers='^(model|engine|text|ui)/'
platform_headers='unistd\.h|sys/|pthread\.h|spawn\.h|fcntl\.h|poll\.h|signal\.h|dlfcn\.h|libproc\.h|mach/|dispatch/|windows\.h|(Cocoa|AppKit|Foundation|CoreFoundation|CoreGraphics|ApplicationServices|ServiceManagement)/|X11/|xcb/|dbus/|services/(posix|linux|macos)/'
platform_macros='__linux__|__gnu_linux__|__APPLE__|__MACH__|__unix__|__FreeBSD__|_WIN32|_WIN64|TARGET_OS_[A-Z_]+|Q_OS_[A-Z0-9_]+'

# The Linux backend, the Linux wiring, and the tests, benchmarks and tools that exercise them (patterns
# over "file:", relative to ROOT).
linux_allowed='^(services/linux/|app/LinuxWiring\.cpp:|tests/desktop/|tests/e2e/|tests/services/linux/|bench/(DesktopQueriesBench|EngineRefreshBench)\.cpp:|ui/tools/RenderScreenshots\.cpp:)'
linux_allowed_tests='^tests/(services/(LinuxSerialQueue|LinuxProcessInfo|JsonFileUserDefaults|XdgAutostartLoginItem)Test\.cpp|engine/(EngineHarness\.h|EngineRealProcessTest\.cpp|EngineThreadsTest\.cpp)|ui/EngineFixture\.h):'
# A tool of the interface that writes settings the Linux way.
portable_allowed='^ui/tools/RenderScreenshots\.cpp:'

files=$(find . -path ./build -prune -o -path './build-*' -prune -o -path ./.git -prune -o -path ./tests/data -prune -o \
    -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.mm' \) -print |
    sed 's:^\./::' | sort)
[ -n "$files" ] || { echo "check-sources.sh: no sources under $root" >&2; exit 2; }

# file:line:code, comments dropped.
listing=$(awk '{ line = $0; sub(/\/\/.*/, "", line); print FILENAME ":" FNR ":" line }' $files)

found=0
report() { # rule, extended regex over the code, file filter (grep -E), file exclusion (grep -E)
    local rule=$1 pattern=$2 only=$3 except=$4 hits
    hits=$(printf '%s\n' "$listing" | grep -E "^[^:]+:[0-9]+:.*($pattern)" | grep -E "$only" |
        grep -Ev "$except" || true)
    if [ -n "$hits" ]; then
        found=1
        printf '%s\n' "$hits" | sed -E "s/^([^:]+:[0-9]+):[[:space:]]*/\1: $rule: /"
    fi
}

everywhere='^'
nothing='^$'
linux_except="$linux_allowed|$linux_allowed_tests"
for names in "${linux_only[@]}"; do
    report "a Linux-only call" "(^|[^A-Za-z0-9_])($names)[[:space:]]*\(" "$everywhere" "$linux_except"
done
report "a Linux-only name" "(^|[^A-Za-z0-9_])($linux_only_words)([^A-Za-z0-9_]|$)" "$everywhere" "$linux_except"
report "a Linux-only header" "#[[:space:]]*include[[:space:]]*[<\"]($linux_only_headers)" "$everywhere" "$linux_except"
report "a Linux-only path" "\"[^\"]*$linux_only_text" "$everywhere" "$linux_except"
report "missing from the Mac's libc++ for macOS 13" "$libcxx_missing" "$everywhere" "$nothing"
report "missing from the Mac's libc++ for macOS 13" "#[[:space:]]*include[[:space:]]*<($libcxx_missing_headers)>" \
    "$everywhere" "$nothing"
report "a platform header in a portable layer" "#[[:space:]]*include[[:space:]]*[<\"]($platform_headers)" \
    "$portable_layers" "$portable_allowed"
report "a platform macro in a portable layer" "(^|[^A-Za-z0-9_])($platform_macros)([^A-Za-z0-9_]|$)" \
    "$portable_layers" "$portable_allowed"
exit "$found"
