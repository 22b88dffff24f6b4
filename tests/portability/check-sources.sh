#!/usr/bin/env bash
# Fails when C++ code outside the Linux backend uses what only Linux (or glibc, or a libc++ that the Mac
# does not ship for macOS 13) has, or when a portable layer includes a platform header or tests a platform
# macro. Prints one line per hit: file:line: the rule, then the code. Usage: check-sources.sh ROOT
# Text after // is not looked at, so a comment may name what it avoids.
set -euo pipefail
root=${1:?usage: check-sources.sh ROOT}
cd "$root"

# Each list below is joined into one extended regular expression; an entry is a part of it.
join() { local IFS='|'; printf '%s' "$*"; }

# Linux (or glibc) only, forbidden in every file but the allowed ones: calls (a name before "("), names,
# included headers, and paths in string literals.
linux_only_calls=(pipe2 dup3 accept4 gettid syscall prctl clone splice vmsplice memfd_create getrandom eventfd
    signalfd 'epoll_[a-z_]+' 'inotify_[a-z_]+' 'timerfd_[a-z_]+' 'sched_[gs]etaffinity' secure_getenv
    get_current_dir_name canonicalize_file_name strchrnul mempcpy posix_spawn_file_actions_addclosefrom_np)
linux_only_names=('program_invocation_(short_)?name' SOCK_CLOEXEC SOCK_NONBLOCK MSG_NOSIGNAL O_PATH O_TMPFILE
    _GNU_SOURCE __linux__ __gnu_linux__)
linux_only_headers=('linux/' 'sys/(prctl|epoll|inotify|eventfd|timerfd|signalfd|sysinfo|syscall|sendfile)\.h'
    'mntent\.h' 'X11/' 'xcb/' 'dbus/' 'services/linux/')
linux_only_paths=('/proc/')
# Where Linux-only code belongs: the Linux backend, the Linux wiring, and the tests, benchmarks and tool that
# exercise them (file names relative to ROOT).
linux_allowed=('services/linux/' 'services/qt/linux/' 'app/LinuxWiring\.cpp:' 'tests/desktop/' 'tests/e2e/'
    'tests/services/linux/' 'fuzz/DesktopEntryFuzzer\.cpp:' 'bench/(DesktopQueriesBench|EngineRefreshBench)\.cpp:'
    'tests/ui/(XEmbedTrayHost|StripColour)Test\.cpp:'
    # The Linux one-instance machinery (plain Unix sockets, descriptors under /proc), alone and in the binary.
    'tests/services/qt/linux/' 'tests/app/SingleInstanceTest\.cpp:')
# Calls that each system spells its own way (glibc names any thread with two arguments, the Mac only the
# calling one with one), allowed in the platforms' own backends and their tests alone.
platform_spelled_calls=('pthread_[gs]etname_np')
platform_allowed=("${linux_allowed[@]}" 'services/macos/' 'tests/services/macos/')

# What the Mac's libc++ lacks for macOS 13 (or keeps experimental), forbidden everywhere: floating-point
# to_chars and from_chars (their chars_format argument), std::format and <print> (floating point through
# to_chars), std::pmr, the time-zone database, std::jthread and its stop tokens.
libcxx_missing=('std::chars_format' 'std::jthread' 'std::stop_token' 'std::stop_source' 'std::pmr'
    'std::chrono::(current_zone|get_tzdb|locate_zone|zoned_time)')
libcxx_missing_headers=(format print memory_resource stop_token)

# The portable layers include no platform header and test no platform macro at all.
portable_layers=(model/ engine/ text/ ui/)
platform_headers=('unistd\.h' 'sys/' 'pthread\.h' 'spawn\.h' 'fcntl\.h' 'poll\.h' 'signal\.h' 'dlfcn\.h'
    'libproc\.h' 'mach/' 'dispatch/' 'windows\.h'
    '(Cocoa|AppKit|Foundation|CoreFoundation|CoreGraphics|ApplicationServices|ServiceManagement)/'
    'X11/' 'xcb/' 'dbus/' 'services/(posix|linux|macos)/')
platform_macros=(__linux__ __gnu_linux__ __APPLE__ __MACH__ __unix__ __FreeBSD__ _WIN32 _WIN64 'TARGET_OS_[A-Z_]+'
    'Q_OS_[A-Z0-9_]+')
# A tool of the interface that writes a settings file of its own.
portable_allowed=('ui/tools/RenderScreenshots\.cpp:')

# Every C++ and Objective-C++ file but build trees and test data, as file:line:code with comments dropped.
listing=$(find . \( -path ./.git -o -path ./build -o -path './build-*' -o -path ./tests/data \) -prune -o \
    -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.mm' \) -print0 |
    sort -z | xargs -0 awk '{ line = $0; sub(/\/\/.*/, "", line); print substr(FILENAME, 3) ":" FNR ":" line }')
[ -n "$listing" ] || { echo "check-sources.sh: no sources under $root" >&2; exit 2; }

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
linux_except="^($(join "${linux_allowed[@]}"))"
word='(^|[^A-Za-z0-9_])'
include='#[[:space:]]*include[[:space:]]*'
report "a Linux-only call" "$word($(join "${linux_only_calls[@]}"))[[:space:]]*\(" "$everywhere" "$linux_except"
report "a call each platform spells its own way" "$word($(join "${platform_spelled_calls[@]}"))[[:space:]]*\(" \
    "$everywhere" "^($(join "${platform_allowed[@]}"))"
report "a Linux-only name" "$word($(join "${linux_only_names[@]}"))([^A-Za-z0-9_]|$)" "$everywhere" \
    "$linux_except"
report "a Linux-only header" "$include[<\"]($(join "${linux_only_headers[@]}"))" "$everywhere" "$linux_except"
report "a Linux-only path" "\"[^\"]*($(join "${linux_only_paths[@]}"))" "$everywhere" "$linux_except"
report "missing from the Mac's libc++ for macOS 13" "$(join "${libcxx_missing[@]}")" "$everywhere" "$nothing"
report "missing from the Mac's libc++ for macOS 13" "$include<($(join "${libcxx_missing_headers[@]}"))>" \
    "$everywhere" "$nothing"
layers="^($(join "${portable_layers[@]}"))"
portable_except="^($(join "${portable_allowed[@]}"))"
report "a platform header in a portable layer" "$include[<\"]($(join "${platform_headers[@]}"))" "$layers" \
    "$portable_except"
report "a platform macro in a portable layer" "$word($(join "${platform_macros[@]}"))([^A-Za-z0-9_]|$)" \
    "$layers" "$portable_except"
exit "$found"
