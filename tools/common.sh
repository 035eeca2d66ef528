# Shared by tools/run and tools/test: building and the virtual display. Source it.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# build PRESET [TARGET...]: configure once, then build the targets named (all without any).
build() {
  local preset=$1; shift
  if [ ! -f "$top/build/$preset/build.ninja" ]; then
    (cd "$top" && cmake --preset "$preset" >/dev/null)
  fi
  (cd "$top" && cmake --build --preset "$preset" ${1:+--target "$@"})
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
