# Shared set-up of the end-to-end check scripts and the whole-program measurements,
# sourced by them: the build directory as an absolute path, the tools a script needs,
# and a scratch directory that is removed when the script ends.

# Sets build to the absolute path of the directory given, or ends the script.
use_build_dir() {
  build=$(cd "$1" && pwd) || {
    echo "no build directory $1"
    exit 1
  }
}

# Ends the script when one of the named commands is missing.
need_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || {
      echo "FAIL: $tool is missing (run ./deps.sh)"
      exit 1
    }
  done
}

# Sets work to a new scratch directory, removed at exit, and goes there.
enter_scratch_dir() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work" || exit 1
}

# Ends the script as skipped, naming the check, where strace cannot trace (no ptrace).
skip_unless_strace_traces() {
  if ! strace -qq -o /dev/null true 2>/dev/null; then
    echo "$1: strace cannot trace here (no ptrace); skipped"
    exit 0
  fi
}
