#!/bin/sh
# The emulator of the Windows test programs: runs one under Wine, inside the
# Wine session of scripts/wine-session.sh only; without a session's
# WINEPREFIX, wine would quietly make and use ~/.wine.
if [ -z "${WINEPREFIX:-}" ]; then
  echo "$0: no Wine session (WINEPREFIX unset); start one with scripts/wine-session.sh" >&2
  exit 1
fi
exec wine "$@"
