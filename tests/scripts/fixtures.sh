# shellcheck shell=bash
# Sourced by the shell checks: what the captures answer and what a report
# says, read from the tables beside the captures (tests/fixtures).

pluma_fixtures=$(cd "$(dirname "${BASH_SOURCE[0]}")/../fixtures" && pwd)

# fixture_answers [READER]: "capture lists mask count" per line, for every
# capture or only those READER (all, tool) may read.
fixture_answers() {
	awk -F'\t' -v reader="${1:-}" '!/^#/ && NF >= 5 && (reader == "" || $5 == "all" || $5 == reader) {
		print $1, $2, $3, $4 }' "$pluma_fixtures/answers.tsv"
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
