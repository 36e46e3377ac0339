#!/usr/bin/env bash
# A quick smoke run of the command line: version, help, a scripted headless run on the
# virtual clock with its files, the Portuguese build, and refused input in both
# programs' languages.
# Usage: bash tests/scripts/headless_check.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/lib/setup.sh"
use_build_dir "${1:-build}"
enter_scratch_dir
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Whole outputs first: grep -q on a pipe can close it early and fail the writer.
version=$("$build/ccdstation" --version)
grep -q '^ccdstation [0-9]' <<<"$version" || fail "--version"
help=$("$build/ccdstation" --help)
grep -q -- '--headless' <<<"$help" || fail "--help lists --headless"
pt_help=$("$build/ccdstation_pt" --help)
grep -q '^Uso: ccdstation_pt ' <<<"$pt_help" || fail "Portuguese --help starts with Uso"
grep -q -- '--headless  *sem janela' <<<"$pt_help" || fail "Portuguese --help on --headless"
grep -q -- '--sim-gain=E  *eletrons por contagem do conversor (12)' <<<"$pt_help" ||
  fail "Portuguese --help on --sim-gain"
pt_version=$("$build/ccdstation_pt" --version)
grep -q '^ccdstation_pt [0-9]' <<<"$pt_version" || fail "Portuguese --version"

printf 'Down Down # to Expose\nwait:1000 Up\nshot:during.png\n' > run.keys
"$build/ccdstation" --headless --clock=virtual --keys=run.keys --screenshot=exit.png \
  --transcript=events.txt --frame-store=store.png --port-trace=ports.txt
status=$?
[ "$status" -eq 0 ] || fail "scripted run ended with status $status, not 0"
for f in exit.png during.png store.png; do
  [ "$(head -c 4 "$f" 2>/dev/null | tail -c 3)" = PNG ] || fail "$f is not a PNG"
done
grep -qF $'message\tPress ALT-X\\n to exit' events.txt || fail "transcript lacks the exit hint"
grep -q '^out 0x12[0-9] 0x' ports.txt || fail "port trace lacks writes at 0x120"

"$build/ccdstation_pt" --headless --clock=virtual --transcript=pt.txt
[ $? -eq 0 ] || fail "Portuguese run did not end with status 0"
grep -qF $'message\tPrec. ALT-X\\n Abando.' pt.txt || fail "Portuguese hint missing"

expect_refused() {
  local what=$1
  shift
  "$build/ccdstation" --headless --clock=virtual "$@" 2>err.txt >/dev/null
  local got=$?
  [ "$got" -eq 2 ] || fail "$what: status $got, not 2"
  [ -s err.txt ] || fail "$what: no message on stderr"
}
printf 'Enter\nBogus\n' > bad.keys
expect_refused "unknown option" --frobnicate
expect_refused "bad clock" --clock=sometimes
expect_refused "missing key script" --keys=missing.keys
expect_refused "malformed key script" --keys=bad.keys
grep -q 'line 2' err.txt || fail "malformed script message does not name the line"
expect_refused "unwritable screenshot" --screenshot=/nonexistent/dir/s.png

# The whole message, in the program's language and under its name.
expect_said() {
  local program=$1 said=$2
  shift 2
  "$build/$program" --headless --clock=virtual "$@" 2>err.txt >/dev/null
  local got=$?
  [ "$got" -eq 2 ] || fail "$program $*: status $got, not 2"
  grep -qxF -- "$said" err.txt || fail "$program $*: said '$(cat err.txt)', not '$said'"
}
expect_said ccdstation 'ccdstation: unknown option --frobnicate (try --help)' --frobnicate
expect_said ccdstation_pt 'ccdstation_pt: opcao desconhecida --frobnicate (veja --help)' --frobnicate
expect_said ccdstation 'ccdstation: key script bad.keys: line 2: unknown token "Bogus"' \
  --keys=bad.keys
expect_said ccdstation_pt \
  'ccdstation_pt: roteiro de teclas bad.keys: linha 2: simbolo desconhecido "Bogus"' \
  --keys=bad.keys
expect_said ccdstation_pt \
  'ccdstation_pt: --sim-scene: "moon" nao e um destes: stars, flat, dark' --sim-scene=moon
expect_said ccdstation_pt \
  'ccdstation_pt: captura de tela /nonexistent/dir/s.png: nao existe o diretorio /nonexistent/dir' \
  --screenshot=/nonexistent/dir/s.png

if [ "$failures" -ne 0 ]; then
  echo "headless check: $failures failure(s)"
  exit 1
fi
echo "headless check passed"
