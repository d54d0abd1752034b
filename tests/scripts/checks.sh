# shellcheck shell=bash
# SPDX-License-Identifier: Apache-2.0
# Sourced by the shell checks: the one way they say that a check failed.
# "failures" counts them; a script ends with [ "$failures" -eq 0 ].

failures=0

# fail MESSAGE...: names a failed check; the script goes on.
fail() {
	echo "FAIL: $*"
	failures=$((failures + 1))
}

# die MESSAGE...: names a failed check that the rest cannot go on without,
# and exits 1.
die() {
	fail "$@"
	exit 1
}
