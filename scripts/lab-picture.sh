#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# lab-picture.sh: docs/lab-page.png, the page cpu-report makes of the tree's
# fixture shelf with --ship, as Debian's chromium shows it headless: the
# README's picture.  Builds cpu-report in build/lab first.
set -euo pipefail
PLUMA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/deps.sh
. "$PLUMA_ROOT/scripts/deps.sh"
pluma_require cmake ninja g++ chromium
dir=$PLUMA_ROOT/build/lab
pluma_configure "$dir" -DPLUMA_TESTS=OFF -DPLUMA_JAVA=OFF -DPLUMA_INSTALL=OFF
cmake --build "$dir" --target pluma_cpu_report >"$dir.log" 2>&1
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
(cd "$PLUMA_ROOT" && "$dir/cpu-report" --html --ship arm64-v8a,armeabi-v7a \
	--abi armeabi-v7a --abi arm64-v8a --abi x86 --shelf tests/fixtures/shelf) >"$work/lab.html"
root=()
[ "$(id -u)" != 0 ] || root=(--no-sandbox)
chromium --headless --disable-gpu --no-first-run --disable-background-networking \
	--disable-component-update --disable-sync --user-data-dir="$work/profile" "${root[@]}" \
	--hide-scrollbars --window-size=1100,1250 --screenshot="$PLUMA_ROOT/docs/lab-page.png" \
	"file://$work/lab.html" >"$work/chromium.log" 2>&1
echo "docs/lab-page.png"
