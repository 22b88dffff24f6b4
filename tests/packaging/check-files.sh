#!/usr/bin/env bash
# check-files.sh PROGRAM FOLDER: the files that make Framewell desktop software (the desktop entry, the
# AppStream metainfo and the manual page in FOLDER) as the tools that read them see them, and the manual
# page in step with PROGRAM --help: every option --help prints is described under OPTIONS, and nothing
# else is. Exit 77 (skipped) when a checking tool is not installed.
set -uo pipefail
program=$1 folder=$2
for tool in desktop-file-validate appstreamcli groff; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (scripts/install-deps test installs it)"
        exit 77
    fi
done
failed=0
fail() { echo "FAIL: $*"; failed=1; }

desktop=$(ls "$folder"/*.desktop) metainfo=$(ls "$folder"/*.metainfo.xml) manual=$folder/framewell.1
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
# -ww: every warning groff knows; -z: nothing but the warnings.
out=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$manual" 2>&1)
[ -z "$out" ] || fail "groff warns about $manual: $out"

# The options --help lists (at the start of its option lines), and the tags under OPTIONS in the manual
# page (the line after each .TP, with troff's \- as -).
help_options=$("$program" --help | grep -oE '^ +--[a-z][a-z-]*' | tr -d ' ' | sort -u)
manual_options=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$manual" | sed -n '/^\.TP/{n;p}' | sed 's/\\-/-/g' |
    grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ -n "$help_options" ] || fail "$program --help lists no options"
missing=$(comm -23 <(echo "$help_options") <(echo "$manual_options"))
extra=$(comm -13 <(echo "$help_options") <(echo "$manual_options"))
[ -z "$missing" ] || fail "the manual page does not describe" $missing
[ -z "$extra" ] || fail "the manual page describes options --help does not know:" $extra
exit $failed
