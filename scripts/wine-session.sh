# Sourced: a Wine session for one build folder, with its own prefix, an X
# display for the windows the module shows, and nothing left running after.
#   wine_session_start BUILD_DIR [own-display]   wine_session_stop
# PLOM_DISPLAY_NUMBER picks the Xvfb display number instead of the first free one.

wine_session_start() {
  local build=$1 display_mode=${2:-xvfb}
  export WINEPREFIX="$build/wineprefix" WINEARCH=win32 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  PLOM_XVFB_PID=""
  if [ "$display_mode" != own-display ] || [ -z "${DISPLAY:-}" ]; then
    local n=${PLOM_DISPLAY_NUMBER:-}
    if [ -z "$n" ]; then
      for n in $(seq 91 190); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
      done
    fi
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
    PLOM_XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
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
  else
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
}
