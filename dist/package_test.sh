#!/usr/bin/env bash
# The Debian package made from this build (cpack, as ./dospc package does):
# one .deb named dospc, holding under /usr the same files as cmake
# --install, with its dependencies computed: the programs' libraries
# (libc, libstdc++, libpng) Depends, SDL2 and libchafa only Recommends.
#
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/dospc-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAILED: cpack"
  exit 1
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "FAILED: cpack made ${#debs[@]} packages"; exit 1; }
deb=${debs[0]}
echo "$(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends); Recommends: $(dpkg-deb -f "$deb" Recommends)"

[ "$(dpkg-deb -f "$deb" Package)" = dospc ] || fail "the package is not named dospc"
depends=", $(dpkg-deb -f "$deb" Depends)"
recommends=", $(dpkg-deb -f "$deb" Recommends)"
for library in libc6 libstdc++6 libpng16-16; do
  [[ $depends == *", $library "* ]] || fail "Depends lacks $library"
done
if [ -e "$build/lib/dospc/dospc_window.so" ]; then
  [[ $recommends == *", libsdl2-2.0-0 "* ]] || fail "Recommends lacks libsdl2-2.0-0"
fi
if [ -e "$build/lib/dospc/dospc_picture.so" ]; then
  [[ $recommends == *", libchafa0 "* ]] || fail "Recommends lacks libchafa0"
fi
[[ $depends != *libsdl2* && $depends != *chafa* ]] || fail "Depends names SDL2 or libchafa"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
if ! diff <(cd "$work/prefix" && find . -type f | sed 's|^\./||' | sort) \
  <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort); then
  fail "the package's files differ from an installation's (< installed, > in the package)"
fi

[ $failed -eq 0 ] && echo "package: all checks passed"
exit $failed
