#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# with_abi.sh PROBE [RUN...] -- COMMAND [ARG...]: runs COMMAND with its
# arguments, each "@ABI@" among them replaced by the Android ABI this build
# is for, as the build itself names it (PROBE --abi, answers_probe, run
# through RUN, the build's emulator).  So the checks hold whatever toolchain
# file built the library.
set -u
probe=$1
shift
run=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
	run+=("$1")
	shift
done
[ $# -gt 1 ] || {
	echo "usage: with_abi.sh PROBE [RUN...] -- COMMAND [ARG...]" >&2
	exit 2
}
shift
abi=$("${run[@]}" "$probe" --abi)
if [ -z "$abi" ]; then
	echo "FAIL: $probe --abi named no ABI" >&2
	exit 1
fi
exec "${@//@ABI@/$abi}"
