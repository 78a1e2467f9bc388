#!/bin/sh
# The desktop entries as desktop-file-validate sees them: no error, no
# warning and no hint.
#
#   check_desktop_entries.sh ENTRY...
said=$(desktop-file-validate "$@" 2>&1)
status=$?
[ -z "$said" ] || echo "$said"
[ $status -eq 0 ] && [ -z "$said" ]
