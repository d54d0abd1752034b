# SPDX-License-Identifier: Apache-2.0
# shellcheck shell=bash
# Sourced by the shell checks: what the captures answer and what a report
# says, read from the tables beside the captures (tests/fixtures).

pluma_fixtures=$(cd "$(dirname "${BASH_SOURCE[0]}")/../fixtures" && pwd)

# fixture_answers [READER]: "capture lists mask count" per line, for every
# capture or only those READER (all, tool, foreign) may read.
fixture_answers() {
	awk -F'\t' -v reader="${1:-}" '!/^#/ && NF >= 5 && (reader == "" || $5 == "all" || $5 == reader) {
		print $1, $2, $3, $4 }' "$pluma_fixtures/answers.tsv"
}

# build_facts ABI: "macro family family-name lines reads" of the build for
# that Android ABI, lines being the family whose feature lines its report
# holds (ARM, X86 or -), reads what it reads (cpuinfo or lists).  Prints
# nothing for an ABI with no build.
build_facts() {
	awk -F'\t' -v p="$1" '$1 == p { print $2, $3, $4, $5, $6 }' "$pluma_fixtures/builds.tsv"
}

# x86_flags_mask CPUINFO: the x86 feature mask that the "flags" line of the
# cpuinfo text CPUINFO names: for each x86 row of feature-lines.tsv, its bit
# where the line names its feature's flag (ANDROID_CPU_X86_FEATURE_SSSE3:
# "ssse3").
x86_flags_mask() {
	local flags mask=0 family bit line flag
	flags=" $(echo "$1" | grep -m1 '^flags' | cut -d: -f2) "
	while IFS=$'\t' read -r family bit line; do
		[ "$family" = X86 ] || continue
		flag=${line#ANDROID_CPU_X86_FEATURE_}
		case $flags in *" ${flag,,} "*) mask=$((mask | bit)) ;; esac
	done <"$pluma_fixtures/feature-lines.tsv"
	printf '0x%x' $mask
}

# host_x86_mask: the mask that this machine's kernel names.
host_x86_mask() {
	x86_flags_mask "$(cat /proc/cpuinfo)"
}

# feature_lines FAMILY MASK: the report's feature lines for MASK, FAMILY
# being ARM or X86, one per line in the report's order.
feature_lines() {
	local family bit line
	while IFS=$'\t' read -r family bit line; do
		case $family in "#"*) continue ;; esac
		[ "$family" = "$1" ] && [ $(($2 & bit)) -ne 0 ] && echo "$line"
	done <"$pluma_fixtures/feature-lines.tsv"
	return 0
}

# expected_report MACRO FAMILY_NAME [LINE...]: the report text, byte for byte
# (no newline at its end).
expected_report() {
	local head line
	head=$(<"$pluma_fixtures/report-head.txt")
	head=${head//@MACRO@/$1}
	printf '%s' "${head//@FAMILY@/$2}"
	shift 2
	for line in "$@"; do printf '\n%s' "$line"; done
}
