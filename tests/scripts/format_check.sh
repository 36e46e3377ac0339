#!/usr/bin/env bash
# The layout of the C++ sources: every .cpp and .h file under the source folders must be
# as clang-format lays it out with the project's .clang-format. Fails naming each file
# that is not; `clang-format -i FILE` lays it out.
# Usage: bash tests/scripts/format_check.sh [BUILD_DIR, unused]
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$source_dir/tests/scripts/lib/setup.sh"
need_tools clang-format
cd "$source_dir" || exit 1

folders="acquire analyse app bench board camsim core display files host platform process tools ui web tests"
mapfile -t sources < <(find $folders -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
# One run over all the files; each warning names its file first.
report=$(clang-format --dry-run --Werror "${sources[@]}" 2>&1)
status=$?
mapfile -t unformatted < <(printf '%s\n' "$report" |
  grep -oE '^[^:]+\.(cpp|h):[0-9]+:[0-9]+: (warning|error)' | cut -d: -f1 | sort -u)
if [ "$status" -ne 0 ] && [ ${#unformatted[@]} -eq 0 ]; then
  printf '%s\n' "$report" | head -20
  echo "FAIL: clang-format could not check the files"
  exit 1
fi
for file in "${unformatted[@]}"; do echo "not laid out by clang-format: $file"; done
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "FAIL: ${#unformatted[@]} of ${#sources[@]} files need clang-format -i"
  exit 1
fi
echo "format check: ${#sources[@]} files laid out by clang-format"
