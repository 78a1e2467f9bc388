#!/usr/bin/env bash
# The package on a fresh Debian 12, as a new user meets it: a manual check
# (it needs root, the network and a few minutes; the test suite does not
# run it). Installs the .deb with apt-get into a Debian 12 root folder
# (made with debootstrap when missing), runs every program as a new user
# from their home folder, headless, shows the man page, then purges the
# package and checks that none of its files is left.
#
#   dist/debian_trial.sh DEB [ROOT]      (ROOT default: /srv/dospc-debian12)
set -euo pipefail
deb=$(realpath "$1")
root=${2:-/srv/dospc-debian12}
status=0
say() { echo "== $*"; }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
as_user() { chroot "$root" su - trial -c "$1"; }

if [ ! -x "$root/bin/sh" ]; then
  say "debootstrap bookworm $root"
  debootstrap bookworm "$root" http://deb.debian.org/debian >/dev/null
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --bind /dev/pts "$root/dev/pts"
trap 'umount "$root/dev/pts" "$root/proc"' EXIT
cp "$deb" "$root/tmp/"

say "apt-get install ./$(basename "$deb")"
in_root apt-get update -q >/dev/null
time in_root apt-get install -y -q "/tmp/$(basename "$deb")" | grep -E 'newly installed|^Need to get'
in_root dpkg -L dospc >"$root/tmp/dospc.files"
in_root apt-get install -y -q man-db >/dev/null  # what a standard system has
chroot "$root" id trial >/dev/null 2>&1 || chroot "$root" useradd -m -s /bin/bash trial

say "the programs, as a new user in their home folder"
as_user 'DOSPC_SNAPSHOT=snap spheretrace < /usr/share/dospc/spheretrace/sample.txt >/dev/null; echo "spheretrace: exit $?, snap/: $(ls snap | tr "\n" " ")"'
if cmp -s "$root/home/trial/snap/final.png" "$(dirname "$0")/../spheretrace/testdata/sample_vga_drawing.png"; then
  echo "spheretrace: the sample picture, as the tests expect it"
else
  echo "spheretrace: NOT the sample picture"
  status=1
fi
as_user 'DOSPC_INPUT=/usr/share/dospc/cursoredit/arrow.txt cursoredit </dev/null >/dev/null; echo "cursoredit: exit $?, $(head -1 pfeil.inc)"'
as_user 'DOSPC_PRINTER=out.prn prndemo </dev/null | tail -1; prnview out.prn'
as_user 'printf "\n\n\n" | DOSPC_DISKS=2 landup | head -3; printf "\n\n" | blinkdemo >/dev/null; echo "blinkdemo: exit $?"'
as_user 'man -P cat spheretrace 2>/dev/null | head -3; man -w dospc'

say "apt-get purge dospc"
in_root apt-get purge -y -q dospc >/dev/null
left=0
while read -r file; do
  if [ "$file" != /. ] && [ -e "$root$file" ] && [ ! -d "$root$file" ]; then
    echo "left: $file"
    left=1
  fi
done <"$root/tmp/dospc.files"
if [ $left -eq 0 ]; then echo "no file of the package is left"; else status=1; fi
exit $status
