# Shared by tools/run and tools/test: building and the virtual display. Source it.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# build PRESET: configure once, then build.
build() {
  if [ ! -f "$top/build/$1/build.ninja" ]; then
    (cd "$top" && cmake --preset "$1" >/dev/null)
  fi
  (cd "$top" && cmake --build --preset "$1")
}

# start_display: a virtual X display on a free number; sets DISPLAY and XVFB_PID.
start_display() {
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "could not start Xvfb on $DISPLAY" >&2
  return 1
}

stop_display() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}
