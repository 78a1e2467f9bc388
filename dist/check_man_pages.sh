#!/bin/sh
# The man pages as man shows them: groff with all its warnings says nothing
# about any page, and each page has the sections that man's conventions
# expect.
#
#   check_man_pages.sh PAGE...
status=0
for page in "$@"; do
  warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
  if [ -n "$warnings" ]; then
    printf '%s:\n%s\n' "$page" "$warnings"
    status=1
  fi
  for section in NAME SYNOPSIS DESCRIPTION ENVIRONMENT FILES EXIT_STATUS EXAMPLES SEE_ALSO; do
    heading=$(echo "$section" | tr _ ' ')
    if ! grep -qxE "\.SH \"?$heading\"?" "$page"; then
      echo "$page: no section $heading"
      status=1
    fi
  done
done
exit $status
