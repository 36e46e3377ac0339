#!/usr/bin/env bash
# Checks that every file the programs replace is durable when it takes its name: the
# system calls of whole runs are traced, and each file put under its final name (a
# link or a rename) must have been synced before, and its directory synced after.
# Without the first sync a power cut could leave a part of a file in the old one's
# place; without the second, the old file could come back. Traced: unpackraw making
# and replacing a FITS file, levelspan the same, and the station saving an image and
# its card file under a new name and over an old pair, then loading them. A Save must
# also put its pair in place under an exclusive lock on the folder, and unpackraw and
# Load read a pair under a shared one, so that no reader pairs one save's image with
# another's card file; and it must sync both files of the pair before either takes its
# name, and not the image again after, so that a sync that fails on it keeps the old pair.
# Usage: durable_check.sh BUILD_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$source_dir/tests/scripts/lib/setup.sh"
use_build_dir "${1:?usage: durable_check.sh BUILD_DIR}"
need_tools strace
python=/usr/bin/python3
enter_scratch_dir

calls=openat,open,fsync,fdatasync,link,linkat,rename,renameat,renameat2,close,flock
traced() {
  local log=$1
  shift
  strace -f -qq -e trace="$calls" -o "$log" "$@"
}
skip_unless_strace_traces "durable check"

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
Down Enter "m.ccd" Enter        # Load image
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
    """The names placed in the run, each with what was wrong, if anything, and the
    files read, each with whether its folder was locked then."""
    opened = {}      # (pid, fd) -> ("dir", path) or ("file", object id)
    locks = {}       # (pid, fd) -> ("LOCK_EX" or "LOCK_SH", directory path)
    reads = []       # (name, the kinds of lock held on its folder)
    synced = {}      # object id -> index of its first sync
    syncs = {}       # object id -> indices of all its syncs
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
                held = {k for k, d in locks.values() if d == os.path.dirname(os.path.normpath(name)) or
                        (d == "." and "/" not in name)}
                reads.append((os.path.normpath(name), held))
        elif call == "close":
            opened.pop((pid, int(args)), None)
            locks.pop((pid, int(args)), None)
        elif call == "flock":
            fd = int(args.split(",")[0])
            kind = opened.get((pid, fd))
            if kind and kind[0] == "dir" and "LOCK_UN" not in args:
                locks[(pid, fd)] = ("LOCK_EX" if "LOCK_EX" in args else "LOCK_SH", kind[1])
        elif call in ("fsync", "fdatasync"):
            kind = opened.get((pid, int(args)))
            if kind and kind[0] == "file":
                synced.setdefault(kind[1], index)
                syncs.setdefault(kind[1], []).append(index)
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
            directory = os.path.dirname(target) or "."
            exclusive = any(k == "LOCK_EX" and d == directory for k, d in locks.values())
            placed.append((target, obj, index, exclusive))
    results = []
    for number, (target, obj, index, exclusive) in enumerate(placed):
        directory = os.path.dirname(target) or "."
        faults = []
        # A pair's files (card file, then image) are both synced before the first of
        # them takes its name: a sync that fails on the second then keeps the old pair.
        if paired_placements.get(os.path.basename(path)) and number % 2 == 1:
            first_index = placed[number - 1][2]
            if synced.get(obj, len(lines)) > first_index:
                faults.append("not synced before its card file took its name")
            # Nor synced again between the two: a sync that failed there would leave the
            # new card file beside the old image.
            if any(first_index < i < index for i in syncs.get(obj, [])):
                faults.append("synced again after its card file took its name")
        if locked_placements.get(os.path.basename(path)) and not exclusive:
            faults.append("put in place outside its folder's exclusive lock")
        if synced.get(obj, len(lines)) > index:
            faults.append("not synced before it took its name")
        if not any(i > index and d == os.path.normpath(directory) for i, d in dir_syncs):
            faults.append("its directory not synced after")
        results.append((target, faults))
    return results, reads

expected = {
    "made.log": ["out.fits"],
    "replaced.log": ["out.fits"],
    "spanned.log": ["spanned.fits"],
    "respanned.log": ["spanned.fits"],
    "saved.log": ["m.ccd.hdr", "m.ccd", "m.ccd.hdr", "m.ccd"],
}
locked_placements = {"saved.log": True}
paired_placements = {"saved.log": True}
# The pairs read under their folder's lock: unpackraw's input, and the station's Load
# (its last reads of the pair; the Save's look for an existing file comes before).
locked_reads = {
    "made.log": ["image.ccd", "image.ccd.hdr"],
    "replaced.log": ["image.ccd", "image.ccd.hdr"],
    "saved.log": ["m.ccd", "m.ccd.hdr"],
}
failed = False
for log in sys.argv[1:]:
    results, reads = check(log)
    names = [os.path.basename(t) for t, _ in results]
    for name in locked_reads.get(log, []):
        held = [h for n, h in reads if n == name]
        if not held:
            print(f"durable check: {log}: {name} never read")
            failed = True
        elif not held[-1]:
            print(f"durable check: {log}: {name} read outside its folder's lock")
            failed = True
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
