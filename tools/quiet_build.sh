# Runs a build command with its progress in one line on a terminal (nothing
# when standard error is not one) and, when it fails, every line it printed
# but its progress lines, so that the errors show in full.
#
#   zb_quiet_build cmake --build build/release --target download
zb_quiet_build() {
  local log status errexit=
  case $- in *e*) errexit=1 ;; esac
  log=$(mktemp "${TMPDIR:-/tmp}/brimwater2-build.XXXXXX")
  set +e
  "$@" 2>&1 | tee "$log" | while IFS= read -r line; do
    case $line in
      \[[0-9]*/[0-9]*\]*) [ -t 2 ] && printf '\r\033[K%.*s' "$(( ${COLUMNS:-80} - 1 ))" "$line" >&2 ;;
    esac
  done
  status=${PIPESTATUS[0]}
  [ -n "$errexit" ] && set -e
  [ -t 2 ] && printf '\r\033[K' >&2
  if [ "$status" -ne 0 ]; then
    grep -v '^\[[0-9]*/[0-9]*\]' "$log" >&2 || true
    echo "The build failed (exit $status): the lines above say why." >&2
  fi
  rm -f "$log"
  return "$status"
}
