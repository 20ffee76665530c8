# Sourced: a Wine session for one build folder, with its own prefix, an X
# display for the windows the module shows, and nothing left running after.
#   wine_session_start BUILD_DIR [own-display]   wine_session_stop
# The private Xvfb takes the lowest free display number and reports it
# itself (-displayfd), so no number in use by someone else is ever probed.
# PLOM_DISPLAY_NUMBER asks for that display number instead. PLOM_XVFB_PID is
# set while the session runs its own Xvfb (empty with the user's display).

# Starts Xvfb and exports its DISPLAY; fails with Xvfb's own message when it
# does not come up within 10 s.
wine_session_start_xvfb() {
  local build=$1 log="$1/xvfb.log" numfile="$1/xvfb.display"
  local args=(-displayfd 3 -screen 0 1280x1024x24 -nolisten tcp)
  [ -z "${PLOM_DISPLAY_NUMBER:-}" ] || args=(":$PLOM_DISPLAY_NUMBER" "${args[@]}")
  mkdir -p "$build"
  : >"$numfile"
  Xvfb "${args[@]}" 3>"$numfile" </dev/null >/dev/null 2>"$log" &
  PLOM_XVFB_PID=$!
  local i n=""
  for i in $(seq 1 200); do
    n=$(head -n 1 "$numfile")
    [ -z "$n" ] || break
    kill -0 "$PLOM_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$n" ] || ! kill -0 "$PLOM_XVFB_PID" 2>/dev/null; then
    echo "wine-session: Xvfb did not start (${PLOM_DISPLAY_NUMBER:+display :$PLOM_DISPLAY_NUMBER, }log $log):" >&2
    tail -n 5 "$log" >&2
    kill "$PLOM_XVFB_PID" 2>/dev/null || true
    wait "$PLOM_XVFB_PID" 2>/dev/null || true
    PLOM_XVFB_PID=""
    return 1
  fi
  export DISPLAY=":$n"
}

wine_session_start() {
  local build=$1 display_mode=${2:-xvfb} made_prefix=""
  export WINEPREFIX="$build/wineprefix" WINEARCH=win32 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  PLOM_XVFB_PID=""
  # Wine's server leaves a folder of its own (wine-XXXXXX) in TMPDIR: the
  # session gives it one in the build folder, removed when the session stops.
  PLOM_TMPDIR_BEFORE=${TMPDIR-} PLOM_TMPDIR_WAS_SET=${TMPDIR+set}
  mkdir -p "$build"
  PLOM_WINE_TMPDIR=$(mktemp -d "$build/wine-tmp.XXXXXX") || return 1
  export TMPDIR=$PLOM_WINE_TMPDIR
  if [ "$display_mode" != own-display ] || [ -z "${DISPLAY:-}" ]; then
    wine_session_start_xvfb "$build" || return 1
  fi
  # Every wine process of the session must see the same DISPLAY, and a
  # persistent server must not hold a pipe of ours open.
  mkdir -p "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1
  if [ ! -f "$WINEPREFIX/.plom-ready" ]; then
    wine wineboot --init </dev/null >/dev/null 2>&1
    # Without a window manager, unmanaged windows keep their exact positions
    # and close without a 2 s wait; a crash must end the test, not open a dialog.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
    touch "$WINEPREFIX/.plom-ready"
    made_prefix=1
  else
    wine cmd /c exit </dev/null >/dev/null 2>&1
  fi
  # The forms are laid out for MS Sans Serif 8 pt; Wine's own bitmap
  # MS Sans Serif gives them those metrics (its substitute, DejaVu Sans, is
  # wider). Read when a program starts, so also copied into older prefixes.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" fresh=""
  if [ ! -f "$fonts/sserife.fon" ]; then
    cp /usr/share/wine/fonts/sserife.fon "$fonts/" || { echo "wine-session: cannot install sserife.fon (package fonts-wine)" >&2; return 1; }
    fresh=1
  fi
  if [ -n "$fresh$made_prefix" ]; then
    # In the session that made the prefix, every window shown took seconds
    # (seen on fresh clones; a second session never did): the session goes
    # on with a new server on the finished prefix.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    wineserver -p </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
  fi
}

wine_session_stop() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
  if [ -n "${PLOM_XVFB_PID:-}" ]; then
    kill "$PLOM_XVFB_PID" 2>/dev/null || true
    wait "$PLOM_XVFB_PID" 2>/dev/null || true
    PLOM_XVFB_PID=""
  fi
  if [ -n "${PLOM_WINE_TMPDIR:-}" ]; then
    rm -rf -- "$PLOM_WINE_TMPDIR"
    PLOM_WINE_TMPDIR=""
    if [ -n "$PLOM_TMPDIR_WAS_SET" ]; then export TMPDIR=$PLOM_TMPDIR_BEFORE; else unset TMPDIR; fi
  fi
}
