#!/usr/bin/env bash
# Checks that an output named by a link to a process's open file (err -> /proc/self/fd/2,
# as /dev/stderr is), with standard error a regular file, is written through to that
# file or refused, whichever of the calls that look at the name fails (an I/O error
# injected with strace, once or from then on): the link stays a link, and the file
# standard error writes to keeps what it held. Neither may be replaced by a new file.
# Usage: lookup_check.sh BUILD_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$source_dir/tests/scripts/lib/setup.sh"
use_build_dir "${1:?usage: lookup_check.sh BUILD_DIR}"
need_tools strace
enter_scratch_dir
skip_unless_strace_traces "lookup check"

head -c 47520 /dev/urandom >image.ccd
printf 'Esc\n' >k.keys
looks=newfstatat,lstat,stat,readlink,readlinkat
failed=0
check() { # name, command...
  local name=$1
  shift
  rm -f err log.txt
  ln -s /proc/self/fd/2 err
  local count
  count=$(strace -f -qq -e trace="$looks" -o /dev/stdout "$@" 2>>log.txt 3>&1 |
    grep -c -E '^[0-9]+ +(newfstatat|lstat|stat|readlink|readlinkat)\(')
  local n call when inode
  for n in $(seq 1 "$count"); do
    for call in newfstatat readlink; do
      for when in "$n" "$n+"; do
        rm -f err log.txt
        ln -s /proc/self/fd/2 err
        echo "kept" >log.txt
        inode=$(stat -c %i log.txt)
        strace -f -qq -o /dev/null -e inject="$call:error=EIO:when=$when" "$@" \
          >/dev/null 2>>log.txt || true
        if [ ! -L err ] || [ "$(stat -c %i log.txt)" != "$inode" ] ||
          [ "$(head -1 log.txt)" != "kept" ]; then
          echo "FAIL: $name with $call failing (EIO) at call $when: err is a $(stat -c %F err)," \
            "standard error's file $([ "$(stat -c %i log.txt)" = "$inode" ] && echo kept || echo replaced)"
          failed=1
        fi
      done
    done
  done
}
check unpackraw "$build/unpackraw" image.ccd err
check transcript "$build/ccdstation" --headless --clock=virtual --keys=k.keys --transcript=err
[ "$failed" -eq 0 ] || exit 1
echo "lookup check passed"
