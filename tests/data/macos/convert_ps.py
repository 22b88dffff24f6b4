#!/usr/bin/env python3
"""Turns a real macOS `ps aux` / `ps -o ...,etime,command` listing into the bytes that
`ps -axo pid=,pcpu=,etime=,comm=` prints: pid right-aligned in 5, %CPU in 5, elapsed time in 11, then the
executable path. `comm` prints the path without arguments; the listing has arguments, so they are cut at
the first " -" (which keeps paths with spaces such as ".../Sublime Text"). Listings without an ELAPSED column
get a fixed elapsed time."""
import sys

def convert(lines, fixed_elapsed="03:12:45"):
    header = lines[0].split()
    pid_col, cpu_col = header.index("PID"), header.index("%CPU")
    elapsed_col = header.index("ELAPSED") if "ELAPSED" in header else None
    command_col = header.index("COMMAND")
    out = []
    for line in lines[1:]:
        fields = line.split(None, command_col)
        if len(fields) <= command_col:
            continue
        command = fields[command_col].rstrip("\n")
        cut = command.find(" -")
        if cut > 0:
            command = command[:cut]
        elapsed = fields[elapsed_col] if elapsed_col is not None else fixed_elapsed
        out.append(f"{fields[pid_col]:>5} {fields[cpu_col]:>5} {elapsed:>11} {command}\n")
    return "".join(out)

if __name__ == "__main__":
    sys.stdout.write(convert(open(sys.argv[1], encoding="utf-8").read().splitlines()))
