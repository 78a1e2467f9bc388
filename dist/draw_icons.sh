#!/usr/bin/env bash
# Draws the programs' desktop icons at build time, each from a picture the
# program draws itself: every program runs headless in a scratch folder of
# its own, and dospc_icon cuts a square of its picture into the sizes of the
# icon theme (OUT_DIR/NxN/apps/dospc-PROGRAM.png).
#
#   draw_icons.sh SOURCE_DIR BIN_DIR ICON_TOOL OUT_DIR
set -euo pipefail
src=$1 bin=$2 icon=$3 out=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/dospc-icons.XXXXXX")
trap 'rm -rf "$work"' EXIT

# run PROGRAM STDIN [NAME=VALUE...]: runs the program headless in
# $work/PROGRAM, snapshots in its snap/, with the settings given and none
# of the caller's.
run() {
  local program=$1 input=$2
  shift 2
  mkdir -p "$work/$program"
  if ! (cd "$work/$program" && env -i PATH="$PATH" DOSPC_DISPLAY=headless DOSPC_SNAPSHOT=snap "$@" \
    "$bin/$program" <"$input" >/dev/null 2>stderr.txt); then
    cat "$work/$program/stderr.txt" >&2
    echo "draw_icons.sh: $program failed" >&2
    exit 1
  fi
}

# cut PROGRAM PICTURE X Y SIDE: the square of SIDE pixels at (X, Y) of the
# picture (in the program's folder) becomes the icon dospc-PROGRAM.
cut() { "$icon" "$work/$1/$2" "$3" "$4" "$5" "dospc-$1" "$out"; }

# spheretrace: the glass sphere of the sample scene, on its floor.
run spheretrace "$src/spheretrace/scenes/sample.txt"
cut spheretrace snap/final.png 100 60 256

# cursoredit: the grid with the arrow of its example script.
run cursoredit /dev/null DOSPC_INPUT="$src/cursoredit/scripts/arrow.txt"
cut cursoredit snap/arrow.png 7 7 256

# prndemo: its moiré pattern as the virtual printer puts it on paper.
run prndemo /dev/null DOSPC_PRINTER=/dev/null
if ! "$bin/prnview" -o "$work/prndemo/page" "$work/prndemo/BILD.PRT" >/dev/null 2>"$work/prnview.txt"; then
  cat "$work/prnview.txt" >&2
  exit 1
fi
cut prndemo page-1.png 0 0 1440

# landup and blinkdemo: the top left of their text screens, each pixel of
# the adapter's font 2 x 2 pixels of the largest icon; blinkdemo on the
# green monitor of the Hercules card it was written for.
printf 'type \\r\\r\nsnap icon\ntype \\r\n' >"$work/landup.txt"
run landup /dev/null DOSPC_INPUT="$work/landup.txt" DOSPC_DISKS=2 DOSPC_TEXT_PNG=yes
cut landup snap/icon.png 0 0 128

printf 'snap icon\ntype \\r\\r\n' >"$work/blinkdemo.txt"
run blinkdemo /dev/null DOSPC_INPUT="$work/blinkdemo.txt" DOSPC_ADAPTER=herc DOSPC_TEXT_PNG=yes
cut blinkdemo snap/icon.png 36 6 128
