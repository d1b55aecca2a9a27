#!/usr/bin/env bash
# Checks an installed tree: ROOT is where it was installed (a DESTDIR, or the folder a package was
# unpacked into), PREFIX the prefix inside it (default /usr). The desktop entry and the AppStream
# metadata must validate, the icons and the man page must be in place, and the binary the desktop
# entry starts must play a scripted level on the installed assets alone.
set -euo pipefail
root=$(readlink -f "$1")
prefix=${2:-/usr}
here=$(cd "$(dirname "$0")/.." && pwd)
base="$root$prefix"
id=org.glimmerpop.GlimmerPop
fail() { echo "check-install: $*" >&2; exit 1; }

desktop="$base/share/applications/$id.desktop"
metainfo="$base/share/metainfo/$id.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry at $desktop"
[ -f "$metainfo" ] || fail "no AppStream metadata at $metainfo"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$metainfo" >/dev/null || { appstreamcli validate --no-net "$metainfo"; fail "the metadata does not validate"; }

[ -f "$base/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256 512; do
  png="$base/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "no ${size}px icon"
  # Bytes 16-23 of a PNG are its width and height.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print ($3*256+$4) "x" ($7*256+$8)}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}px icon is $dims"
done
[ -f "$base/share/man/man6/glimmer-pop.6" ] || [ -f "$base/share/man/man6/glimmer-pop.6.gz" ] || fail "no man page"

# The program the desktop entry starts, looked up in the installed bin folder.
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop" | head -n 1)
binary="$base/bin/$exec_name"
[ -x "$binary" ] || fail "the desktop entry starts $exec_name, which is not in $base/bin"
version=$("$binary" --version | awk '{print $2}')
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata has no release $version"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Out of the source tree, with no asset folder named: the binary must find its own.
(cd "$work" && env -u GLIMMER_ASSETS "$binary" --headless --data-dir "$work/data" --level 1 --seed 0 \
   --script "$here/tests/scenarios/play_level1_win.script" 2>"$work/stderr.txt") \
  || { cat "$work/stderr.txt"; fail "the installed binary did not play level 1 to its win"; }
want=$(readlink -f "$base/share/glimmer-pop/assets")
grep -q "assets: $want," "$work/stderr.txt" || { grep "assets:" "$work/stderr.txt"; fail "the binary did not use $want"; }
echo "check-install: $base is complete; level 1 played to its win with $binary"
