#!/usr/bin/env bash
# Builds the optimised engine and starts it in run/ (tavorin.ini and log/ ready), so that you can
# type xboard commands at it. Arguments are passed to the engine as commands.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}"

# Build messages go to stderr, so that a front end reading the engine's output sees only it.
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
ninja -C "$root/build-release" tavorin >&2

run="$root/run"
mkdir -p "$run/log"
cp "$root/build-release/tavorin" "$run/tavorin"
if [ ! -f "$run/tavorin.ini" ]; then
    cp "$root/tavorin.ini" "$run/tavorin.ini"
else
    echo "Keeping your $run/tavorin.ini (the repository's default is $root/tavorin.ini)" >&2
fi
cd "$run"
exec ./tavorin "$@"
