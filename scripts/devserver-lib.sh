# Sourced by the scripts that play the game against the development server (check-*.sh).
# start_devserver SERVICES_FILE OUTPUT ARGS... starts `$devserver` with ARGS, writing a services
# file that points at it, and returns once that file is there (exits 1 when the server never
# comes up). Every server started is ended when the script exits.
devservers=()
trap 'for s in "${devservers[@]}"; do kill "$s" 2>/dev/null; wait "$s" 2>/dev/null; done' EXIT

start_devserver() {
  local file=$1 output=$2
  shift 2
  "$devserver" --services-file "$file" "$@" >> "$output" 2>&1 &
  devservers+=($!)
  for _ in $(seq 100); do [ -s "$file" ] && break; sleep 0.05; done
  [ -s "$file" ] || { echo "the development server ($file) did not start"; cat "$output"; exit 1; }
}
