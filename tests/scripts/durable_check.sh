#!/usr/bin/env bash
# Checks that every file the programs replace is durable when it takes its name: the
# system calls of whole runs are traced, and each file put under its final name (a
# link or a rename) must have been synced before, and its directory synced after.
# Without the first sync a power cut could leave a part of a file in the old one's
# place; without the second, the old file could come back. Traced: unpackraw making
# and replacing a FITS file, levelspan the same, and the station saving an image and
# its card file under a new name and over an old pair.
# Usage: durable_check.sh BUILD_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$source_dir/tests/scripts/lib/setup.sh"
use_build_dir "${1:?usage: durable_check.sh BUILD_DIR}"
need_tools strace
python=/usr/bin/python3
enter_scratch_dir

calls=openat,open,fsync,fdatasync,link,linkat,rename,renameat,renameat2,close,dup,dup2,dup3
traced() {
  local log=$1
  shift
  strace -f -qq -e trace="$calls" -o "$log" "$@"
}
if ! strace -qq -o /dev/null true 2>/dev/null; then
  echo "durable check: strace cannot trace here (no ptrace); skipped"
  exit 0
fi

head -c 47520 /dev/urandom >image.ccd
echo "OBJECT  = 'M 42'" >image.ccd.hdr
traced made.log "$build/unpackraw" image.ccd out.fits >/dev/null
traced replaced.log "$build/unpackraw" image.ccd out.fits >/dev/null
traced spanned.log "$build/levelspan" out.fits spanned.fits >/dev/null
traced respanned.log "$build/levelspan" out.fits spanned.fits >/dev/null

cat >save.keys <<'KEYS'
Down Down Down Down Down Enter  # SAVE/LOAD
Enter "m.ccd" Enter             # Save image, a new name
Enter "m.ccd" Enter "y"         # the same name again: replaced
KEYS
traced saved.log "$build/ccdstation" --headless --clock=virtual --keys=save.keys

"$python" - made.log replaced.log spanned.log respanned.log saved.log <<'PY'
import os, re, sys

CALL = re.compile(r'^(\d+) +(\w+)\((.*)\) += (-?\d+)')

def names_in(args):
    return re.findall(r'"((?:[^"\\]|\\.)*)"', args)

def joined_calls(lines):
    """The lines with each call that another thread interrupted joined again."""
    pending, joined = {}, []
    for line in lines:
        unfinished = re.match(r'^(\d+) +(.*) <unfinished \.\.\.>$', line)
        resumed = re.match(r'^(\d+) +<\.\.\. \w+ resumed>(.*)$', line)
        if unfinished:
            pending[unfinished.group(1)] = unfinished.group(2)
        elif resumed and resumed.group(1) in pending:
            joined.append(resumed.group(1) + " " + pending.pop(resumed.group(1)) + resumed.group(2))
        else:
            joined.append(line)
    return joined

def check(path):
    """The names placed in the run, each with what was wrong, if anything."""
    opened = {}      # (pid, fd) -> ("dir", path) or ("file", object id)
    synced = set()   # object ids synced
    by_name = {}     # a hidden name -> the object linked under it
    placed = []      # (final name, object id, index of the placement)
    dir_syncs = []   # (index, directory path)
    objects = 0
    lines = joined_calls(open(path).read().splitlines())
    for index, line in enumerate(lines):
        m = CALL.match(line)
        if not m:
            continue
        pid, call, args, result = m.group(1), m.group(2), m.group(3), int(m.group(4))
        if result < 0:
            continue
        names = names_in(args)
        if call in ("openat", "open"):
            name = names[0] if names else ""
            if "O_DIRECTORY" in args and "O_WRONLY" not in args:
                opened[(pid, result)] = ("dir", os.path.normpath(name))
            elif "O_TMPFILE" in args or ("O_CREAT" in args and "O_EXCL" in args):
                objects += 1
                opened[(pid, result)] = ("file", objects)
                by_name[os.path.normpath(name)] = objects
            else:
                opened.pop((pid, result), None)
        elif call == "close":
            opened.pop((pid, int(args)), None)
        elif call in ("fsync", "fdatasync"):
            kind = opened.get((pid, int(args)))
            if kind and kind[0] == "file":
                synced.add(kind[1])
            elif kind:
                dir_syncs.append((index, kind[1]))
        elif call in ("linkat", "link", "rename", "renameat", "renameat2"):
            source, target = names[0], names[-1]
            fd = re.match(r'/proc/self/fd/(\d+)$', source)
            if fd:
                kind = opened.get((pid, int(fd.group(1))))
                obj = kind[1] if kind and kind[0] == "file" else None
            else:
                obj = by_name.get(os.path.normpath(source))
            target = os.path.normpath(target)
            if obj is None:
                continue
            if os.path.basename(target).startswith("."):
                by_name[target] = obj
                continue
            placed.append((target, obj, index))
    results = []
    for target, obj, index in placed:
        directory = os.path.dirname(target) or "."
        faults = []
        if obj not in synced:
            faults.append("not synced before it took its name")
        if not any(i > index and d == os.path.normpath(directory) for i, d in dir_syncs):
            faults.append("its directory not synced after")
        results.append((target, faults))
    return results

expected = {
    "made.log": ["out.fits"],
    "replaced.log": ["out.fits"],
    "spanned.log": ["spanned.fits"],
    "respanned.log": ["spanned.fits"],
    "saved.log": ["m.ccd.hdr", "m.ccd", "m.ccd.hdr", "m.ccd"],
}
failed = False
for log in sys.argv[1:]:
    results = check(log)
    names = [os.path.basename(t) for t, _ in results]
    if names != expected[log]:
        print(f"durable check: {log}: placed {names}, expected {expected[log]}")
        failed = True
    for target, faults in results:
        for fault in faults:
            print(f"durable check: {log}: {target} {fault}")
            failed = True
sys.exit(1 if failed else 0)
PY
echo "durable check passed"
