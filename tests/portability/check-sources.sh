#!/usr/bin/env bash
# Fails when a file includes a layer that its own may not use (the table just below), when C++ code outside
# the Linux backend uses what only Linux (or glibc, or a libc++ that the Mac does not ship for macOS 13)
# has, or when a portable layer includes a platform header or tests a platform macro. Prints one line per
# hit: file:line: the rule, then the code. Usage: check-sources.sh ROOT
# Text after // is not looked at, so a comment may name what it avoids.
set -euo pipefail
root=${1:?usage: check-sources.sh ROOT}
cd "$root"

# The layers, lowest first. A file may include its own folder's headers and those of the layers its row
# names ("-": none, "*": any). Each file and each included path belongs to the row whose pattern fits it
# most closely (services/posix/ before services/*/). A "*" stands for one name, and in a folder pattern
# each folder it stands for is a layer of its own: one backend does not include another.
# The contracts sit below the engine and the interface, which are written against them; a backend
# implements them and never sees the engine or the interface. The build holds each library to the layers it links
# (cmake/IncludeRoots.cmake); this table also keeps apart the layers that one program links together.
# (The table is one quoted string: no apostrophes in it.)
layer_table='
  layer       its files             may include
  text        text/                 -
  model       model/                text
  contracts   services/*.h          text model
  # The tray and window-system contracts of the interface, in Qt value types (QIcon, QColor).
  tray        services/tray/        text model contracts
  engine      engine/               text model contracts
  posix       services/posix/       text model contracts
  backend     services/*/           text model contracts posix
  # The owner of an XCB reply, header-only: the X11 side of the Qt backend uses it without the Linux one.
  xcbreply    services/linux/x11/XcbReply.h   -
  # The Wayland clipboard by data control: the Qt backend sets it under XWayland, also without it.
  wlclipboard services/linux/wayland/DataControlClipboard.h   -
  # One tray app per user: the runtime folder, the lock and the reopen client, without the toolkit.
  instance    services/linux/instance/   text model contracts
  qt          services/qt/          text model contracts tray posix xcbreply wlclipboard instance
  viewmodel   ui/viewmodel/         text model contracts
  # The interface is written against the contracts alone: the tray wiring in app/ hands it the backends.
  ui          ui/                   text model contracts tray engine viewmodel
  app         app/                  text model contracts tray engine posix backend instance qt viewmodel ui
  tests       tests/ bench/ fuzz/   *
'

# Each list below is joined into one extended regular expression; an entry is a part of it.
join() { local IFS='|'; printf '%s' "$*"; }

# Linux (or glibc) only, forbidden in every file but the allowed ones: calls (a name before "("), names,
# included headers, and paths in string literals.
linux_only_calls=(pipe2 dup3 accept4 gettid syscall prctl clone unshare mount close_range renameat2 splice
    vmsplice memfd_create getrandom eventfd signalfd 'epoll_[a-z_]+' 'inotify_[a-z_]+' 'timerfd_[a-z_]+'
    'sched_[gs]etaffinity' secure_getenv get_current_dir_name canonicalize_file_name strchrnul mempcpy
    posix_spawn_file_actions_addclosefrom_np)
# Calls whose Linux form differs from the Mac's by its arguments: pthread_setname_np names any thread on
# Linux (thread, name) and only the calling one on the Mac (name), so only a first argument that ends at a
# comma is Linux's.
linux_only_call_forms=('pthread_setname_np[[:space:]]*\([^,()]*(\([^()]*\))?[^,()]*,')
# The Mac spells the nanosecond file times st_mtimespec and so on, and renames without replacing through
# renamex_np; services/posix/FileCalls.h is where each system says it its own way.
linux_only_names=('program_invocation_(short_)?name' SOCK_CLOEXEC SOCK_NONBLOCK MSG_NOSIGNAL O_PATH O_TMPFILE
    'st_[amc]tim' RENAME_NOREPLACE _GNU_SOURCE __linux__ __gnu_linux__)
linux_only_headers=('linux/' 'sys/(prctl|epoll|inotify|eventfd|timerfd|signalfd|sysinfo|syscall|sendfile)\.h'
    'mntent\.h' 'X11/' 'xcb/' 'dbus/' 'pipewire/' 'spa/' 'services/linux/' 'services/qt/linux/')
linux_only_paths=('/proc/')
# Where Linux-only code belongs: the Linux backend, the Linux wiring, and the tests, benchmarks and tool that
# exercise them (file names relative to ROOT).
linux_allowed=('services/linux/' 'services/qt/linux/' 'app/Linux(Tray)?Wiring\.cpp:' 'tests/desktop/' 'tests/e2e/'
    'tests/services/linux/' 'fuzz/(DesktopEntry|ProcStat|ProcCommand|PipeWireGraph)Fuzzer\.cpp:' 'bench/(DesktopQueriesBench|EngineRefreshBench|ScreenCastsBench)\.cpp:'
    'tests/ui/(XEmbedTrayHost|StripColour|MachinePopover)Test\.cpp:'
    # The Linux one-instance machinery (plain Unix sockets, descriptors under /proc), alone and in the binary.
    'tests/services/qt/linux/' 'tests/app/SingleInstanceTest\.cpp:'
    # --report with a stand-in /bin/ps, put there by a private mount namespace.
    'tests/app/ReportExitTest\.cpp:')

# What the Mac's libc++ lacks for macOS 13 (or keeps experimental), forbidden everywhere: floating-point
# to_chars and from_chars (their chars_format argument), std::format and <print> (floating point through
# to_chars), std::pmr, the time-zone database, std::jthread and its stop tokens.
libcxx_missing=('std::chars_format' 'std::jthread' 'std::stop_token' 'std::stop_source' 'std::pmr'
    'std::chrono::(current_zone|get_tzdb|locate_zone|zoned_time)')
libcxx_missing_headers=(format print memory_resource stop_token)

# The portable layers include no platform header and test no platform macro at all.
portable_layers=(model/ engine/ text/ ui/ services/tray/)
platform_headers=('unistd\.h' 'sys/' 'pthread\.h' 'spawn\.h' 'fcntl\.h' 'poll\.h' 'signal\.h' 'dlfcn\.h'
    'libproc\.h' 'mach/' 'dispatch/' 'windows\.h'
    '(Cocoa|AppKit|Foundation|CoreFoundation|CoreGraphics|ApplicationServices|ServiceManagement)/'
    'X11/' 'xcb/' 'dbus/' 'services/(posix|linux|macos)/')
platform_macros=(__linux__ __gnu_linux__ __APPLE__ __MACH__ __unix__ __FreeBSD__ _WIN32 _WIN64 'TARGET_OS_[A-Z_]+'
    'Q_OS_[A-Z0-9_]+')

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
report "a Linux-only call" "$word($(join "${linux_only_call_forms[@]}"))" "$everywhere" "$linux_except"
report "a Linux-only name" "$word($(join "${linux_only_names[@]}"))([^A-Za-z0-9_]|$)" "$everywhere" \
    "$linux_except"
report "a Linux-only header" "$include[<\"]($(join "${linux_only_headers[@]}"))" "$everywhere" "$linux_except"
report "a Linux-only path" "\"[^\"]*($(join "${linux_only_paths[@]}"))" "$everywhere" "$linux_except"
report "missing from the Mac's libc++ for macOS 13" "$(join "${libcxx_missing[@]}")" "$everywhere" "$nothing"
report "missing from the Mac's libc++ for macOS 13" "$include<($(join "${libcxx_missing_headers[@]}"))>" \
    "$everywhere" "$nothing"
layers="^($(join "${portable_layers[@]}"))"
report "a platform header in a portable layer" "$include[<\"]($(join "${platform_headers[@]}"))" "$layers" \
    "$nothing"
report "a platform macro in a portable layer" "$word($(join "${platform_macros[@]}"))([^A-Za-z0-9_]|$)" \
    "$layers" "$nothing"

# The layer table, applied to every quoted or angled include of a path that a row names. An include that
# climbs ("../") would reach a layer past the build's include roots, so a file that may not include
# everything has none.
layer_hits=$(printf '%s\n' "$listing" | awk -v table="$layer_table" '
    # The layer of a path, or "" for none; sets unit to the folder that a "*" of a folder stood for, else to
    # the layer.
    function layer_of(path,    i, best, longest) {
        best = ""; longest = -1; unit = ""
        for (i = 1; i <= npatterns; i++) {
            if (match(path, regex[i]) && literal[i] > longest) {
                best = owner[i]; longest = literal[i]
                unit = pattern[i] ~ /\*.*\/$/ ? substr(path, 1, RLENGTH) : owner[i]
            }
        }
        return best
    }
    BEGIN {
        nrows = split(table, lines, "\n")
        for (r = 1; r <= nrows; r++) {
            n = split(lines[r], word, " ")
            if (n < 3 || word[1] == "layer" || word[1] ~ /^#/) continue
            name = word[1]; uses[name] = " "
            for (w = 2; w <= n; w++) {
                if (word[w] ~ /\//) {
                    npatterns++; pattern[npatterns] = word[w]; owner[npatterns] = name
                    literal[npatterns] = length(word[w])
                    re = word[w]; gsub(/\./, "[.]", re); gsub(/\*/, "[^/]+", re)
                    # A folder names what is under it; a file pattern names only files.
                    regex[npatterns] = "^" re (re ~ /\/$/ ? "" : "$")
                } else if (word[w] != "-") {
                    uses[name] = uses[name] word[w] " "
                }
            }
        }
    }
    {
        file = $0; sub(/:.*/, "", file)
        rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
        code = substr(rest, length(line) + 2)
        if (code !~ /^[ \t]*#[ \t]*include[ \t]*["<][^">]*[">]/) next
        own = layer_of(file); own_unit = unit
        if (own == "" || uses[own] == " * ") next
        included = code; sub(/^[ \t]*#[ \t]*include[ \t]*["<]/, "", included); sub(/[">].*/, "", included)
        gsub(/^[ \t]+/, "", code)
        if (included ~ /(^|\/)\.\.\//) {
            print file ":" line ": an include that climbs out of its folder: " code
            next
        }
        other = layer_of(included)
        if (other == "" || unit == own_unit || index(uses[own], " " other " ")) next
        if (own_unit ~ /\/$/ && index(included, own_unit) == 1) next
        print file ":" line ": an include across the layers (" own_unit " may not include " unit "): " code
    }')
if [ -n "$layer_hits" ]; then
    found=1
    printf '%s\n' "$layer_hits"
fi
exit "$found"
