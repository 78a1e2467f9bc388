#!/usr/bin/env bash
# The installed layout: installs the build into a scratch prefix, checks
# what lies there, and runs the program tests against the installed
# programs, from other folders, with the same expectations as in the build
# folder (DOSPC_TEST_BIN_DIR); the window module must come from the prefix.
#
#   installed_test.sh BUILD_DIR TEST_PROGRAM
set -euo pipefail
build=$1 tests=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/dospc-prefix.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log"
  rm -f "$prefix.log"
  echo "FAILED: cmake --install"
  exit 1
fi
rm -f "$prefix.log"

# Every file where it belongs, and nothing else.
programs=(spheretrace cursoredit prndemo landup blinkdemo)
expected=()
for command in "${programs[@]}" prnview; do
  expected+=("bin/$command" "share/man/man1/$command.1.gz")
done
for module in dospc_window.so dospc_picture.so dospc_pdf.so; do
  [ ! -e "$build/lib/dospc/$module" ] || expected+=("lib/dospc/$module")
done
for program in "${programs[@]}"; do
  expected+=("share/applications/dospc-$program.desktop")
  for size in 16 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x$size/apps/dospc-$program.png")
  done
done
expected+=(share/man/man7/dospc.7.gz share/dospc/spheretrace/sample.txt
  share/dospc/cursoredit/arrow.txt share/doc/dospc/copyright share/doc/dospc/changelog.gz)
if ! diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort); then
  fail "the installed files differ from the list (< expected, > installed)"
fi
for command in "${programs[@]}" prnview; do
  [ -x "$prefix/bin/$command" ] || fail "bin/$command is not executable"
done

# Each desktop entry starts an installed command and names an installed icon.
for program in "${programs[@]}"; do
  entry="$prefix/share/applications/dospc-$program.desktop"
  [ -f "$entry" ] || continue
  icon=$(sed -n 's/^Icon=//p' "$entry")
  try=$(sed -n 's/^TryExec=//p' "$entry")
  [ -f "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "$entry: no icon $icon"
  [ -x "$prefix/bin/$try" ] || fail "$entry: no command $try"
  grep -q "^Exec=.*\b$try\b" "$entry" || fail "$entry: Exec does not start $try"
done

# The program tests, against the installation, started from / (each
# program runs in a scratch folder of its own).
filter='Spheretrace.*:Cursoredit.*:PrndemoProgram.*:Landup.*:Blinkdemo.*:Prnview.*'
filter+=':HostModules.HeadlessRunLoadsNeitherLibrary:HostModules.PictureModuleBesideTheProgramIsUsedQuietly'
if ! (cd / && DOSPC_TEST_BIN_DIR="$prefix/bin" "$tests" --gtest_filter="$filter" --gtest_brief=1); then
  fail "the program tests against the installation"
fi

# The window module is opened from the prefix: blinkdemo in a window on
# SDL's offscreen driver, until the loader has said which file it opened.
if [ -e "$prefix/lib/dospc/dospc_window.so" ]; then
  log=$(mktemp "${TMPDIR:-/tmp}/dospc-ld.XXXXXX")
  (cd / && exec env LD_DEBUG=files SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    ASAN_OPTIONS=detect_leaks=0 DOSPC_DISPLAY=window "$prefix/bin/blinkdemo" </dev/null >/dev/null 2>"$log") &
  pid=$!
  for _ in $(seq 300); do
    grep -q 'calling init: .*dospc_window.so' "$log" && break
    sleep 0.1
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || true
  opened=$(grep -o 'file=[^ ]*dospc_window.so' "$log" | sort -u)
  [ "$opened" = "file=$prefix/lib/dospc/dospc_window.so" ] || fail "the window module opened: ${opened:-none}"
  rm -f "$log"
fi

[ $failed -eq 0 ] && echo "installed layout: all checks passed"
exit $failed
