#!/usr/bin/env bash
# Builds the Debian package with CPack in build-package/ (a release build for the /usr prefix, with
# no fallback to this source tree's assets) and prints the package's path. `--check` then unpacks
# it into a scratch root and runs scripts/check-install.sh on it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-package
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DGLIMMER_TESTS=OFF -DGLIMMER_BENCH=OFF -DGLIMMER_SOURCE_TREE_ASSETS=OFF >&2
cmake --build "$dir" -j "$jobs" >&2
rm -f "$dir"/glimmer-pop_*.deb
(cd "$dir" && cpack -G DEB >&2)
deb=$(ls "$dir"/glimmer-pop_*.deb)
if [ "${1:-}" = "--check" ]; then
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  dpkg-deb --info "$deb" >&2
  # The web and mixer libraries are opened at run time, so no link tells dpkg-shlibdeps about them.
  for needed in libcurl4 libsdl2-mixer-2.0-0; do
    dpkg-deb -f "$deb" Depends | grep -q "$needed" || { echo "package: Depends does not name $needed" >&2; exit 1; }
  done
  dpkg-deb -x "$deb" "$root"
  # The packaged binary carries no path into this source tree.
  if grep -q "$(pwd)" "$root/usr/bin/glimmer-pop"; then echo "package: the binary names $(pwd)" >&2; exit 1; fi
  scripts/check-install.sh "$root" /usr >&2
fi
echo "$deb"
