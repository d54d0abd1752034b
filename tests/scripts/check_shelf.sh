#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_shelf.sh FIXTURES TOOL [RUN...]: cpu-report (TOOL, run through RUN)
# over shelves of device folders: which build each phone installs of those
# an app ships (--ship), one rule a row; the text, the CSV and the JSON of
# the fixture shelf agreeing on every phone; and shelves given wrongly, or
# holding what no capture holds.
set -u
fixtures=$1 tool=$2
shift 2
run=("$@")
# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
report() { "${run[@]}" "$tool" "$@"; }
shelf=$fixtures/shelf
lists="$fixtures/cpus-0-3.list $fixtures/cpus-0-3.list"

# What one capture installs: capture | abilist | shipped | installs (the
# ABI, "" left out, null cannot tell) | translated (true, false, null).
cases=(
	"x86-atom-z3580.cpuinfo|x86,armeabi-v7a,armeabi|armeabi-v7a,x86|\"x86\"|false"
	"x86-atom-z3580.cpuinfo|x86,armeabi-v7a,armeabi|armeabi-v7a|\"armeabi-v7a\"|true"
	"x86-atom-z3580.cpuinfo||armeabi-v7a|null|null"
	"x86-atom-z3580.cpuinfo||x86_64,armeabi-v7a|null|null"
	"arm64.cpuinfo|arm64-v8a|armeabi-v7a,armeabi|\"\"|null"
	"arm64.cpuinfo|armeabi-v7a,armeabi|arm64-v8a,armeabi-v7a|\"armeabi-v7a\"|false"
	"arm64.cpuinfo||arm64-v8a,armeabi-v7a|null|null"
	"armv7-single-block.cpuinfo||arm64-v8a,armeabi-v7a|\"armeabi-v7a\"|false"
	"armv7-single-block.cpuinfo||armeabi,armeabi-v7a|\"armeabi-v7a\"|false"
	"armv6-model-name.cpuinfo||armeabi-v7a,armeabi|\"armeabi\"|false"
	"armv7-single-block.cpuinfo||x86,x86_64|\"\"|null"
	"armv6-model-name.cpuinfo||armeabi-v7a|\"\"|null"
	"empty.cpuinfo||armeabi-v7a|null|null"
)
rows=0
for entry in "${cases[@]}"; do
	IFS='|' read -r capture abilist ship installs translated <<<"$entry"
	given=()
	[ -z "$abilist" ] || { echo "$abilist" >"$work/abilist" && given=(--abilist "$work/abilist"); }
	# shellcheck disable=SC2086 # the lists are two words
	got=$(report --json --ship "$ship" "${given[@]}" "$fixtures/$capture" $lists 2>/dev/null |
		jq -c 'select(has("installs")) | [.installs, .translated]')
	[ "$got" = "[$installs,$translated]" ] || fail "case $rows ($capture, abilist '$abilist', --ship $ship): $got"
	rows=$((rows + 1))
done
# Below API 21 an app that ships the library cannot install.
got=$(report --json --ship armeabi-v7a "$shelf/tegra2-phone" | jq -c 'select(has("installs")) | [.installs, (.installs_why | test("SDK 16"))]')
[ "$got" = '["",true]' ] || fail "SDK 16: $got"
# --ship: any order, a name repeated counts once; a name no build has is
# refused, named.
a=$(report --ship armeabi-v7a,arm64-v8a,armeabi-v7a --shelf "$shelf")
b=$(report --ship arm64-v8a,armeabi-v7a --shelf "$shelf")
[ "$a" = "$b" ] || fail "--ship: the order or a repeated name changed the answer"
err=$(report --ship arm64-v8a,arm64 --shelf "$shelf" 2>&1 >/dev/null)
status=$?
[ $status -eq 2 ] || fail "--ship with an unknown name: exit $status, not 2"
case $err in *'--ship names no build ("arm64")'*) ;; *) fail "--ship with an unknown name: $err" ;; esac

# The three formats agree on every phone of the fixture shelf: the CSV's
# cells, the text's rows and the JSON's objects.
ship=arm64-v8a,armeabi-v7a
report --csv --ship $ship --shelf "$shelf" >"$work/csv" || fail "--csv exit $?"
report --ship $ship --shelf "$shelf" >"$work/text" || fail "text exit $?"
report --json --ship $ship --shelf "$shelf" >"$work/json" || fail "--json exit $?"
python3 - "$work/csv" "$work/text" "$work/json" <<'PY' || fail "the formats disagree"
import csv, json, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
text = open(sys.argv[2]).read().split("\n")
objects = [json.loads(line) for line in open(sys.argv[3])]
installs = {o["input"]: o for o in objects if "installs" in o}
answers = {(o["input"], o["abi"]): o for o in objects if "abi" in o}
word = {True: "yes", False: "no", None: "?"}
bad = []
for r in rows:
    folder = r["folder"]
    o = installs[folder]
    csv_installs = {None: "?"}.get(o["installs"], o["installs"])
    if r["installs"] != csv_installs:
        bad.append(f"{folder}: CSV installs {r['installs']!r}, JSON {o['installs']!r}")
    t = {True: "yes", False: "no", None: ""}[o["translated"]]
    if r["translated"] != t:
        bad.append(f"{folder}: CSV translated {r['translated']!r}, JSON {o['translated']!r}")
    line = [l for l in text if l.endswith(folder)]
    if len(line) != 1 or (o["installs"] or ("-" if o["installs"] == "" else "?")) not in line[0].split():
        bad.append(f"{folder}: text row {line!r}")
    for abi in ("armeabi", "armeabi-v7a", "arm64-v8a", "x86", "x86_64", "mips", "mips64", "riscv64"):
        a = answers[(folder, abi)]
        if r[abi].split()[0] != word[a["runs"]]:
            bad.append(f"{folder}: {abi} CSV {r[abi]!r}, JSON {a['runs']!r}")
summary = objects[-1]["summary"]
if summary["phones"] != len(rows) or summary["left_out"]["count"] != sum(1 for r in rows if r["installs"] == ""):
    bad.append(f"the summary's counts: {summary}")
print("\n".join(bad))
sys.exit(1 if bad else 0)
PY
grep -qx 'left out: 1 phone: Fixture Tegra 2 phone' "$work/text" || fail "the text names no left-out phone: $(cat "$work/text")"
grep -qx 'translated: 1 phone: Fixture Atom, ARM ABIs too' "$work/text" || fail "the text names no translated phone"

# Shelves given wrongly, or holding what no capture holds.
cp -rL "$shelf/." "$work/shelf/" 2>/dev/null || { mkdir -p "$work/shelf" && cp -rL "$shelf/." "$work/shelf/"; }
mkfifo "$work/shelf/a53-phone/possible.fifo" && rm -f "$work/shelf/a53-phone/possible" &&
	mv "$work/shelf/a53-phone/possible.fifo" "$work/shelf/a53-phone/possible"
mkdir -p "$work/shelf/.a53.partial.123" && cp "$fixtures/arm64.cpuinfo" "$work/shelf/.a53.partial.123/cpuinfo"
out=$(timeout 20 "${run[@]}" "$tool" --shelf "$work/shelf/" 2>"$work/err")
status=$?
[ $status -ne 124 ] || fail "a FIFO hung the shelf"
[ $status -eq 1 ] || fail "a shelf with a FIFO: exit $status, not 1"
echo "$out" | grep -qF "$work/shelf/a53-phone: not read: $work/shelf/a53-phone/possible is not a regular file: refused" ||
	fail "the FIFO is not named: $out"
case $out in *"//"*) fail "ROOT/ gave a path with //: $out" ;; esac
case $out in *partial*) fail "a partial folder was read: $out" ;; esac
echo "$out" | grep -q '^5 phones read, 1 folder not read$' || fail "not '5 phones read, 1 folder not read': $out"
# A capture's warnings reach standard error in the text and the CSV.
mkdir -p "$work/warned" && cp "$fixtures/arm64.cpuinfo" "$work/warned/cpuinfo" && printf '0-63\n' >"$work/warned/present" &&
	printf '0-63\n' >"$work/warned/possible"
for format in "" --csv; do
	# shellcheck disable=SC2086 # no option is no word
	report $format "$work/warned" >/dev/null 2>"$work/err"
	grep -q "warning: $work/warned: .*present names CPUs 32 and above" "$work/err" ||
		fail "${format:-text}: the warning is lost: $(cat "$work/err")"
done
# One capture given as a shelf; an empty shelf; a missing root, before any
# output; a shelf root given as a folder.
for entry in "$shelf/a53-phone|itself a phone's capture: drop --shelf" "$work/empty|no device folder to read" \
	"$work/missing|cannot read"; do
	mkdir -p "$work/empty"
	out=$(report --csv --shelf "${entry%%|*}" 2>"$work/err")
	status=$?
	[ $status -eq 1 ] || fail "--shelf ${entry%%|*}: exit $status, not 1"
	grep -qF "${entry#*|}" "$work/err" || fail "--shelf ${entry%%|*}: not said: $(cat "$work/err")"
	case ${entry#*|} in cannot* | itself*) [ -z "$out" ] || fail "--shelf ${entry%%|*}: output before the error: $out" ;; esac
done
out=$(report "$shelf" 2>&1)
case $out in *"it holds device folders: give --shelf"*) ;; *) fail "a shelf given as a folder: $out" ;; esac
# A folder's name is kept whole, however long.
long=$work/$(printf 'x%.0s' $(seq 240))
mkdir -p "$long" && cp "$fixtures/arm64.cpuinfo" "$long/cpuinfo"
got=$(report --json "$long" | jq -r 'select(.abi == "arm64-v8a") | .device.folder')
[ "$got" = "$long" ] || fail "a long folder name is not kept whole: $got"
report "$long" | grep -q '^1 phone read$' || fail "not '1 phone read'"

# Many folders of long names, past the first room of the listing's block:
# every one read, in the order of their names.
mkdir -p "$work/many"
for i in $(seq 40 -1 1); do
	name=$(printf 'phone-%02d-%0100d' "$i" 0)
	mkdir "$work/many/$name" && cp "$fixtures/armv7-single-block.cpuinfo" "$work/many/$name/cpuinfo"
done
got=$(report --csv --shelf "$work/many" | sed -n 's|^"[^"]*","[^"]*/phone-\([0-9]*\)-.*|\1|p' | tr '\n' ' ')
[ "$got" = "$(seq -f '%02g' 1 40 | tr '\n' ' ')" ] || fail "40 long names: $got"

[ "$failures" -eq 0 ] || exit 1
echo "cpu-report's shelves: $rows install cases, the SDK floor, --ship's names, the formats agreeing," \
	"a FIFO, ROOT/, partial folders, warnings, shelves given wrongly, long names"
