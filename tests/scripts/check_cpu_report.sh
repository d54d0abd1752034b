#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_cpu_report.sh FIXTURES ABI PROBE TOOL [RUN...]: cpu-report (TOOL, run
# through RUN, the build's emulator) answers from captured files as the
# library would on that device (the 32-bit ARM builds from a 64-bit phone's
# capture as its 32-bit view says), the same from pipes and standard input as
# from files, as JSON too; its verdicts follow the evidence alone (a table of
# small captures written from what kernels print, each verdict's rule once),
# the abilist is the phone's word and is validated, a capture that shows no
# machine decides nothing, inputs are bounded and echoed escaped, and bad
# arguments and unreadable files are named.  Its truth for the ARM rules is
# the table of captures; for this build (ABI) it is the real library itself
# (PROBE, answers_probe), run on the same capture in a namespace of its own.
set -u
fixtures=$1 abi=$2 probe=$3 tool=$4
shift 4
run=("$@")
# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"
# shellcheck source=tests/scripts/fixtures.sh
. "$(dirname "$0")/fixtures.sh"
# shellcheck source=tests/scripts/namespace.sh
. "$(dirname "$0")/namespace.sh"
report() { "${run[@]}" "$tool" "$@"; }
# Every file the checks write is in a folder of their own.
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
errors=$work/errors
armv6=$fixtures/armv6-model-name.cpuinfo lists=$fixtures/cpus-0-3.list
both=$fixtures/abilist-arm64-and-32.txt

answers_of() { # MASK COUNT: cpu-report's answer lines for those answers of armeabi
	local lines
	mapfile -t lines < <(feature_lines ARM "$1")
	printf 'android_getCpuFamily:   1 (ANDROID_CPU_FAMILY_ARM)\nandroid_getCpuFeatures: 0x%x\n' "$1"
	printf 'android_getCpuCount:    %d\ngetCPUFeatures():\n' "$2"
	expected_report __arm__ ANDROID_CPU_FAMILY_ARM "${lines[@]}"
}
answers() { # ARGS...: the tool's answer lines; its exit status, not sed's
	local out status
	out=$(report "$@")
	status=$?
	printf '%s\n' "$out" | sed -n '/^android_getCpuFamily/,$p'
	return $status
}
# Every capture of the table answers as the table says, the copies in a
# user's line ends and encodings too, and a 64-bit phone's capture for the
# 32-bit build as its 32-bit view; only the empty one gets a warning.
while read -r capture list mask count; do
	out=$(answers --abi armeabi "$fixtures/$capture" "$fixtures/$list" "$fixtures/$list" --abilist "$both" 2>"$errors")
	status=$? err=$(cat "$errors")
	[ $status -eq 0 ] || fail "exit $status on $capture"
	[ "$out" = "$(answers_of "$mask" "$count")" ] || fail "$capture: unexpected answer:
$out"
	case $capture in
	empty.*) echo "$err" | grep -q 'warning: the capture shows no machine: it holds nothing' ||
		fail "$capture: no warning of a failed capture: $err" ;;
	*) [ -z "$err" ] || fail "$capture: a warning for a good capture: $err" ;;
	esac
done < <(fixture_answers tool)
expected=$(answers_of 0x8 4)

# Each input is read once: pipes, and standard input as "-", answer as files.
piped=$(answers --abi armeabi <(cat "$armv6") <(cat "$lists") <(cat "$lists")) || fail "exit $? on pipes"
[ "$piped" = "$expected" ] || fail "pipes answer otherwise than files:
$piped"
stdin=$(answers --abi armeabi - "$lists" "$lists" <"$armv6") || fail "exit $? on standard input"
[ "$stdin" = "$expected" ] || fail "standard input answers otherwise than files:
$stdin"
trickle=$(answers --abi armeabi <(while read -r line; do printf '%s\n' "$line"; sleep 0.01; done <"$armv6") \
	"$lists" "$lists") || fail "exit $? on a pipe that delivers line by line"
[ "$trickle" = "$expected" ] || fail "a pipe written line by line answers otherwise:
$trickle"

# Without the lists: the library's count of 1, with a note that says why.
out=$(report --abi armeabi "$fixtures/armv7-single-block.cpuinfo") || fail "exit $? without lists"
echo "$out" | grep -qx 'android_getCpuFeatures: 0xf' || fail "features without lists: $out"
echo "$out" | grep -qx 'android_getCpuCount:    1' || fail "count without lists: $out"
echo "$out" | grep -qx "note: without the CPU lists, the count is the library's 1 for lists it cannot read" ||
	fail "no note of the count without lists: $out"

# The verdicts, one rule a row: ABI=VERDICT (true, false or null) for the
# builds the row is about, over a capture written here as kernels print it
# (printf's %b escapes; a name from the fixtures is that file), with an
# abilist where one is given, and a word the reason must hold.
tab='\t'
arm64core() { # IMPLEMENTER PART: one core of a 64-bit view
	printf 'processor%b: 0\\nFeatures%b: fp asimd evtstrm\\nCPU implementer%b: %s\\nCPU architecture: 8\\nCPU part%b: %s\\n\\n' \
		"$tab" "$tab" "$tab" "$1" "$tab" "$2"
}
x86=$(printf 'processor%b: 0\\nvendor_id%b: GenuineIntel\\ncpu family%b: 6\\n' "$tab" "$tab" "$tab")
baseline='fpu cx8 cmov mmx fxsr sse sse2 ssse3'
full64="$baseline sse4_1 sse4_2 popcnt cx16"
cases=(
	# capture | abilist | verdicts | a word of the first one's reason
	"CPU architecture: 4T\\nProcessor${tab}: ARM720T rev 3 (v4l)\\n||armeabi=false arm64-v8a=false|4T"
	"CPU architecture: 5T\\n||armeabi=false|5T"
	"Processor${tab}: ARM926EJ-S rev 5 (v5l)\\nFeatures${tab}: swp half thumb fastmult edsp java\\nCPU architecture: 5TEJ\\n||armeabi=true armeabi-v7a=false arm64-v8a=false|5TEJ"
	"armv7-single-block.cpuinfo||armeabi-v7a=true armeabi=true arm64-v8a=false x86=false|VFPv3"
	"armv6-model-name.cpuinfo||armeabi-v7a=false armeabi=true|v6l"
	"armv7-no-neon.cpuinfo||armeabi-v7a=true|VFPv3"
	"CPU architecture: 7\\nFeatures${tab}: swp half thumb fastmult vfp edsp\\n||armeabi-v7a=false armeabi=true|vfpv3d16"
	"CPU architecture: +7\\nFeatures${tab}: swp vfpv3d16\\n||armeabi-v7a=true arm64-v8a=false|+7"
	"Processor${tab}: ARMv7 Processor rev 0 (v7l)\\nFeatures${tab}: swp half thumb vfpv3\\n||armeabi=null armeabi-v7a=null arm64-v8a=null|CPU architecture"
	"CPU architecture: 7\\nProcessor${tab}: ARMv7 Processor rev 0 (v7l)\\n||armeabi-v7a=null armeabi=true|Features"
	"arm64.cpuinfo||arm64-v8a=null armeabi=null armeabi-v7a=null|kernel is 64-bit"
	"arm64-aarch64-era.cpuinfo||arm64-v8a=null armeabi=null|kernel is 64-bit"
	"CPU architecture: 7\\nFeatures${tab}: fp asimd evtstrm crc32 cpuid\\n||arm64-v8a=null armeabi=null armeabi-v7a=null|kernel is 64-bit"
	"CPU implementer${tab}: 0x41\\nCPU architecture: 8\\nCPU part${tab}: 0xd4d\\n||armeabi=null armeabi-v7a=null|Features"
	"CPU architecture: 8\\nFeatures${tab}: half thumb fastmult vfp edsp neon vfpv3 tls vfpv4 idiva idivt lpae\\n||arm64-v8a=null armeabi=true armeabi-v7a=true|32-bit process"
	"$(arm64core 0x41 0xd4d)$(arm64core 0x41 0xd4e)||armeabi=false armeabi-v7a=false arm64-v8a=null|0x41:0xd4d"
	"$(arm64core 0x61 0x022)||armeabi=false|0x61:0x022"
	"$(arm64core 0x41 0xd05)$(arm64core 0x41 0xd4d)||armeabi=null armeabi-v7a=null|1 of its 2 cores"
	"Features${tab}: fp asimd evtstrm\\nCPU architecture: 8\\n||armeabi=null armeabi-v7a=null|kernel is 64-bit"
	"$(arm64core 0X41 0XD4F)||armeabi=false|0x41:0xd4f"
	"$(arm64core 0x41 0x00000d4d)||armeabi=false|0x41:0xd4d"
	"$(arm64core 0x41 0x000000d4d)||armeabi=null|kernel is 64-bit"
	"$(arm64core 0x41 0xd4a)||armeabi=null|kernel is 64-bit"
	"$(arm64core 0x41 d4d)||armeabi=null|kernel is 64-bit"
	"arm64.cpuinfo|arm64-v8a|armeabi=false armeabi-v7a=false arm64-v8a=true|leaves it out"
	"arm64.cpuinfo|arm64-v8a,armeabi-v7a,armeabi\\r\\n|armeabi=true armeabi-v7a=true|lists it"
	"${x86}flags${tab}${tab}: $full64 lm\\n||x86=null x86_64=null armeabi=null armeabi-v7a=null arm64-v8a=null mips=false|64-bit-only"
	"${x86}flags${tab}${tab}: $full64 lm\\n||x86_64=null x86=null|syscall"
	"${x86}flags${tab}${tab}: $full64\\n||x86_64=false x86=true|long mode"
	"${x86}fdiv_bug${tab}: no\\nflags${tab}${tab}: $full64 lm syscall\\n||x86_64=false x86=true|32-bit kernels"
	"${x86}fdiv_bug${tab}: no\\nflags${tab}${tab}: $baseline lm\\n||x86=true|fdiv_bug"
	"${x86}flags${tab}${tab}: fpu cx8 mmx\\n||x86=false|cmov"
	"${x86}flags${tab}${tab}: fpu cx8 cmov mmx fxsr sse sse2\\n||x86=false x86_64=false|ssse3"
	"${x86}flags${tab}${tab}: ${full64/ popcnt/} lm\\n||x86_64=false|popcnt"
	"${x86}flags${tab}${tab}: ${full64/ cx16/} lm\\n||x86_64=false|cx16"
	"${x86}flags${tab}${tab}: $baseline lm\\n|x86,armeabi-v7a,armeabi|armeabi-v7a=true arm64-v8a=false x86_64=false|lists it"
	"${x86}flags${tab}${tab}: $baseline lm\\n|x86_64,x86,arm64-v8a|x86_64=true arm64-v8a=true armeabi=false|lists it"
	"processor${tab}: 0\\nisa${tab}${tab}: mips1 mips2 mips32r1 mips32r2 mips64r1 mips64r2\\n||mips=null mips64=false arm64-v8a=false x86=false riscv64=false|byte order"
	"system type${tab}: MIPS Malta\\ncpu model${tab}: MIPS 24Kc V0.0\\n||mips=null mips64=null|isa"
	"mips-34kc-malta.cpuinfo||mips=null mips64=false armeabi=false|little-endian"
	"system type${tab}: Atheros AR7161\\nisa${tab}${tab}: mips1\\n||mips=false|mips32r1"
	"mips-34kc-malta.cpuinfo|mips|mips=true mips64=false|lists it"
	"riscv64-virt-vector.cpuinfo||riscv64=true arm64-v8a=false|them"
	"riscv64-virt.cpuinfo||riscv64=null|probes"
	"processor${tab}: 0\\nhart${tab}${tab}: 0\\nisa${tab}${tab}: rv64imafdcv\\n||riscv64=null|probes"
	"processor${tab}: 0\\nisa${tab}${tab}: rv64iv_zba_zbb_zbs\\n||riscv64=false|names no m"
	"processor${tab}: 0\\nisa${tab}${tab}: rv64imafdcv_zicsr_zba_zbb_zbs\\n||riscv64=true|them"
	"processor${tab}: 0\\nisa${tab}${tab}: rv64imafdcv_zbazbb_zbs\\n||riscv64=null|names no zba"
	"processor${tab}: 0\\nisa${tab}${tab}: rv64imafdcv_xzba_zbb_zbs\\n||riscv64=null|names no zba"
	"processor${tab}: 0\\nisa${tab}${tab}: rv64imafdcvzba_zbb_zbs\\n||riscv64=null|names no zba"
	"processor${tab}: 0\\nisa${tab}${tab}: rv64imafdc_zba_zbb_zbs_v\\n||riscv64=false|names no v"
	"processor${tab}: 0\\nisa${tab}${tab}: rv64imafdv_zba_zbb_zbs\\n||riscv64=false|names no c"
	"processor${tab}: 0\\nisa${tab}${tab}: rv32imac\\n||riscv64=false|rv32"
	"empty.cpuinfo||armeabi=null armeabi-v7a=null arm64-v8a=null x86=null x86_64=null mips=null mips64=null riscv64=null|holds nothing"
	"\\r\\r\\n\\r\\n||armeabi=null x86=null|only line ends"
	"\\x7fELF\\x01\\x02\\x00\\xff\\xfe junk||arm64-v8a=null riscv64=null|binary"
	"hello, world\\n||x86_64=null|no field"
	"empty.cpuinfo|arm64-v8a|arm64-v8a=true armeabi=false|lists it"
)
rows=0
for entry in "${cases[@]}"; do
	IFS='|' read -r capture abilist verdicts word <<<"$entry"
	if [ -f "$fixtures/$capture" ]; then cp "$fixtures/$capture" "$errors.cpuinfo"; else printf '%b' "$capture" >"$errors.cpuinfo"; fi
	given=()
	[ -z "$abilist" ] || { printf '%b' "$abilist" >"$errors.abilist" && given=(--abilist "$errors.abilist"); }
	json=$(report --json "${given[@]}" "$errors.cpuinfo" "$lists" "$lists") || fail "case $rows: exit $?"
	echo "$json" | jq -e -s 'length == 8 and all(has("input") and (.warnings | type) == "array")' >/dev/null ||
		fail "case $rows: not 8 JSON objects, each with input and warnings: $json"
	first=
	for verdict in $verdicts; do
		abi_of=${verdict%=*}
		got=$(echo "$json" | jq -r --arg abi "$abi_of" 'select(.abi == $abi) | .runs')
		[ "$got" = "${verdict#*=}" ] || fail "case $rows ($(echo "$capture" | head -c 60)): $abi_of runs $got, not ${verdict#*=}"
		[ -n "$first" ] || first=$abi_of
	done
	why=$(echo "$json" | jq -r --arg abi "$first" 'select(.abi == $abi) | .why')
	case $why in *"$word"*) ;; *) fail "case $rows: $first's reason does not name \"$word\": $why" ;; esac
	rows=$((rows + 1))
done
# A build the abilist leaves out keeps the capture's word against it, in
# the text and the JSON.
printf 'arm64-v8a\n' >"$errors.abilist"
got=$(report --json --abi armeabi-v7a --abilist "$errors.abilist" "$fixtures/armv7-single-block.cpuinfo" |
	jq -r '[.runs, (.notes[0] // "" | test("capture says otherwise"))] | @tsv')
[ "$got" = "$(printf 'false\ttrue')" ] || fail "a build left out: no note of the capture's word: $got"
report --abi armeabi-v7a --abilist "$errors.abilist" "$fixtures/armv7-single-block.cpuinfo" |
	grep -q '^note: the capture says otherwise' || fail "a build left out: the text has no note"
# Below Android 5.0 (API 21) no build loads, whatever the capture says.
got=$(report --json --abi armeabi-v7a "$fixtures/shelf/tegra2-phone" | jq -r '[.runs, (.why | test("SDK 16"))] | @tsv')
[ "$got" = "$(printf 'false\ttrue')" ] || fail "SDK 16: armeabi-v7a is not refused for its SDK: $got"
# Every core of the table of cores made without a 32-bit mode, from the
# manuals' MIDRs, and a neighbour of each that has one (or is unknown).
for midr in 0x41:0xd48 0x41:0xd4d 0x41:0xd4e 0x41:0xd4f 0x41:0xd80 0x41:0xd81 0x41:0xd82 0x41:0xd85 \
	0x41:0xd87 0x42:0x516 0x43:0x0af 0x46:0x001 0x61:0x022 0x61:0x039 0xc0:0xac3 0xc0:0xac4 \
	0x41:0xd49=null 0x41:0xd05=null 0x42:0x517=null 0x43:0x0b0=null 0x46:0x002=null 0x40:0x022=null \
	0xc0:0xac5=null 0xc1:0xac3=null; do
	want=false
	case $midr in *=null) want=null midr=${midr%=null} ;; esac
	printf '%b' "$(arm64core "${midr%:*}" "${midr#*:}")" >"$errors.cpuinfo"
	got=$(report --json --abi armeabi "$errors.cpuinfo" | jq -r .runs)
	[ "$got" = "$want" ] || fail "a core $midr: armeabi runs $got, not $want"
done
# Two warnings in one object keep the JSON valid; the text says the count's
# note without the lists.
printf '0-63\n' >"$errors.list"
report --json --abi armeabi "$armv6" "$errors.list" "$errors.list" | jq -e '.warnings | length == 2' >/dev/null ||
	fail "two warnings in one object: not a JSON array of two"
# UTF-16 both ways, with and without the mark, reads as the text it holds;
# two bytes of UTF-16 are decoded too (not taken for binary).
for form in "UTF-16BE|\xfe\xff" "UTF-16BE|" "UTF-16LE|\xff\xfe" "UTF-16LE|"; do
	{ printf '%b' "${form#*|}" && iconv -f UTF-8 -t "${form%|*}" "$armv6"; } >"$errors.cpuinfo"
	[ "$(answers --abi armeabi "$errors.cpuinfo" "$lists" "$lists")" = "$(answers --abi armeabi "$armv6" "$lists" "$lists")" ] ||
		fail "${form%|*} ${form#*|}: not read as the text it holds"
done
printf 'x\000' >"$errors.cpuinfo"
report --json --abi armeabi "$errors.cpuinfo" | jq -r .why | grep -q 'no field that a kernel writes' ||
	fail "two bytes of UTF-16 were not decoded"
# The abilist from standard input.
echo arm64-v8a | report --json --abi arm64-v8a --abilist - "$fixtures/arm64.cpuinfo" | jq -e '.runs == true' >/dev/null ||
	fail "--abilist - was not read from standard input"
# Translated: the features are unknown, not the ARM rules over x86 text.
printf '%b' "${x86}flags${tab}${tab}: $baseline lm\\n" >"$errors.cpuinfo"
printf 'x86,armeabi-v7a\n' >"$errors.abilist"
got=$(report --json --abi armeabi-v7a --abilist "$errors.abilist" "$errors.cpuinfo" | jq -c '[.runs, .features, .report, (.notes[0] | test("translat"))]')
[ "$got" = '[true,null,null,true]' ] || fail "a translated build's features: $got"
got=$(report --json --abi armeabi "$errors.cpuinfo" | jq -c '[.runs, .features]')
[ "$got" = '[null,null]' ] || fail "an x86 capture's ARM build without an abilist: $got"
# A capture that shows no machine still gets the library's answers for it.
got=$(report --json --abi armeabi "$fixtures/empty.cpuinfo" "$lists" "$lists" | jq -c '[.runs, .features, .count]')
[ "$got" = '[null,0,4]' ] || fail "the empty capture's answers: $got"

# An abilist is one line of Android ABI names, or the tool refuses it (exit
# 2), naming the file and the first bad token, escaped.
for entry in 'arm64-v8a,sparc\n|"sparc" is not' 'ARM64-V8A\n|"ARM64-V8A"' 'arm64-v8a\nx86\n|a second line ("x86")' \
	'arm64\x00-v8a\n|"arm64\x00-v8a"' 'arm\xe9abi\n|"arm\xE9abi"' 'x86,\x1b[31m\n|"\x1B[31m"' '\n|no ABI name' \
	'arm64-v8a,,x86\n|"" is not' "$(head -c 300 "$fixtures/arm64.cpuinfo" | sed 's/\\/\\\\/g')|a second line"; do
	printf '%b' "${entry%%|*}" >"$errors.abilist"
	err=$(report --abilist "$errors.abilist" "$armv6" 2>&1 >/dev/null)
	status=$?
	[ $status -eq 2 ] || fail "abilist '${entry%%|*}': exit $status, not 2"
	case $err in "cpu-report: $errors.abilist is not an abilist: "*"${entry#*|}"*) ;;
	*) fail "abilist '${entry%%|*}': not named as bad: $err" ;; esac
	report --json --abilist "$errors.abilist" "$armv6" 2>/dev/null | jq -e .error >/dev/null ||
		fail "abilist '${entry%%|*}': --json prints no error object"
done

# Inputs are bounded: an endless one is refused at once, with its bound.
for args in "/dev/zero" "$armv6 /dev/zero $lists" "$armv6 --abilist /dev/zero"; do
	# shellcheck disable=SC2086 # each case is a list of words
	err=$(report $args 2>&1 >/dev/null)
	[ $? -eq 1 ] || fail "'$args' must exit 1"
	case $err in *"/dev/zero holds more than 1048576 bytes (1 MiB)"*) ;; *) fail "'$args': bound not named: $err" ;; esac
done
# Bytes echoed from an input are escaped: on the terminal as \xHH, and the
# JSON stays valid UTF-8.
name=$(printf '%s/cap\033[2J\xe9' "$work")
cp "$armv6" "$name"
printf '0-3,\033]0;x\n' >"$errors.list"
out=$(report --abi armeabi "$name" "$errors.list" "$lists" 2>&1)
case $out in *$'\033'* | *$'\xe9'*) fail "raw escape bytes echoed: $(echo "$out" | od -c | head -3)" ;; esac
echo "$out" | grep -qF 'item "\x1B]0;x"' || fail "a list item not shown escaped: $out"
report --json --abi armeabi "$name" "$errors.list" "$lists" | iconv -f UTF-8 -t UTF-8 >/dev/null || fail "--json output is not UTF-8"
input=$(report --json --abi armeabi "$name" | jq -r .input)
[ "$input" = "$(dirname "$errors")/cap\\x1B[2J\\xE9" ] || fail "the input's name in JSON: $input"
rm -f "$name"

# The list warnings say what the library does.
# A list that fills the 64 bytes the library reads loses only its line end.
for entry in '0-3,x|stops reading at item "x"' '0-63|CPUs 32 and above' '0-3\n|' \
	'4294967296-4294967299\n|' '0,2,,3\n|stops reading at item ""' \
	'0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24\n|' \
	'0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25\n|longer than the 64 bytes'; do
	printf '%b' "${entry%%|*}" >"$errors.list"
	err=$(report --abi armeabi "$armv6" "$errors.list" "$errors.list" 2>&1 >/dev/null)
	if [ -z "${entry#*|}" ]; then [ -z "$err" ] || fail "a good list warned of: $err"
	else case $err in *"${entry#*|}"*) ;; *) fail "list '${entry%%|*}': no warning: $err" ;; esac; fi
done
# A shelf of device folders: the fixture phones (one of them a folder that
# holds only a cpuinfo, read without its lists, abilist and device file), and
# a folder whose capture shows no machine, named and counted as not read.
shelf=$errors.shelf
mkdir -p "$shelf" && cp -rL "$fixtures/shelf/." "$shelf/"
mkdir -p "$shelf/empty-capture"
for f in cpuinfo present possible; do : >"$shelf/empty-capture/$f"; done
echo arm64-v8a >"$shelf/empty-capture/abilist"
table=$(report --abi armeabi-v7a --abi arm64-v8a --shelf "$shelf")
[ $? -eq 1 ] || fail "a shelf with folders not read must exit 1"
[ "$table" = "phone                           armeabi-v7a                       arm64-v8a  folder
Fixture A53, 64-bit apps only   no                                yes        $shelf/a53-64-only
Fixture A53 phone               yes ARMv7 VFPv3 NEON LDREX_STREX  yes        $shelf/a53-phone
$shelf/empty-capture: not read: cpuinfo: it holds nothing
Fixture Go, 32-bit Android      yes ARMv7 VFPv3 NEON LDREX_STREX  no         $shelf/go-phone
only-cpuinfo                    yes ARMv7 VFPv3 NEON LDREX_STREX  no         $shelf/only-cpuinfo
Fixture Tegra 2 phone           no                                no         $shelf/tegra2-phone
Fixture Atom, ARM ABIs too      yes                               no         $shelf/x86-phone

6 phones read, 1 folder not read
armeabi-v7a: runs on 4 of 6 phones, cannot on 2, cannot tell on 0
arm64-v8a: runs on 2 of 6 phones, cannot on 4, cannot tell on 0
armeabi-v7a: ARMv7 on 3 of 3
armeabi-v7a: VFPv3 on 3 of 3
armeabi-v7a: NEON on 3 of 3
armeabi-v7a: LDREX_STREX on 3 of 3" ] || fail "the shelf's table:
$table"
# Folders named one by one are read alike.
folders=$(report --abi armeabi-v7a "$shelf/tegra2-phone" "$shelf/a53-phone" | sed -n 2,3p | cut -c1-21)
[ "$folders" = "Fixture Tegra 2 phone
Fixture A53 phone    " ] || fail "folders named one by one: $folders"
# The CSV, read back by Python's csv: a name with a comma stays one field.
report --csv --shelf "$shelf" >"$errors.csv"
python3 - "$errors.csv" "$shelf" <<'EOF' || fail "the CSV, read back"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="")))
assert rows[0][:4] == ["phone", "folder", "not_read", "armeabi"], rows[0]
assert len(rows) == 8 and all(len(r) == 11 for r in rows), rows
assert rows[1][0] == "Fixture A53, 64-bit apps only" and rows[1][5] == "yes", rows[1]
assert rows[3][1] == sys.argv[2] + "/empty-capture" and rows[3][2] == "cpuinfo: it holds nothing", rows[3]
EOF
# The JSON, read back by jq: one object per phone and build, one per folder
# not read, and a summary whose counts are the objects' own.
json=$(report --json --shelf "$shelf")
echo "$json" | jq -e -s '
	(map(select(.abi)) | length) == 48 and (map(select(.not_read)) | length) == 1 and
	(.[-1].summary.phones == 6) and (.[-1].summary.not_read == 1) and
	(map(select(.abi)) as $answers | .[-1].summary.builds | all(. as $b |
		$b.runs == ($answers | map(select(.abi == $b.abi and .runs == true)) | length) and
		$b.cannot == ($answers | map(select(.abi == $b.abi and .runs == false)) | length) and
		$b.cannot_tell == ($answers | map(select(.abi == $b.abi and .runs == null)) | length))) and
	(map(select(.abi == "armeabi-v7a" and .device.name == "Fixture Tegra 2 phone")) | .[0].device.sdk == "16")
	' >/dev/null || fail "the shelf's JSON: $(echo "$json" | tail -1)"
for args in "--shelf $fixtures/shelf --abilist $both|--abilist is for one capture" "--csv $armv6|--csv and --html are for device folders" \
	"--json --csv --shelf $shelf|--json, --csv and --html: one output at a time" "--html $armv6|--csv and --html are for device folders"; do
	# shellcheck disable=SC2086 # each case is a list of words
	err=$(report ${args%%|*} 2>&1 >/dev/null)
	status=$?
	case $status:$err in "2:cpu-report: ${args#*|}"*) ;; *) fail "'${args%%|*}': exit $status: $err" ;; esac
done
rm -rf "$shelf"

# This build's answers are the real library's, in a namespace of its own, on
# the same bytes: every capture the library reads whose device runs it.
compared=0
agrees() { # WHAT PROBE-OUTPUT TOOL-JSON: the probe's lines, as the tool said them
	local want
	want="family $(echo "$3" | jq -r .family)
features $(printf '0x%x' "$(echo "$3" | jq -r .features)")
count $(echo "$3" | jq -r .count)
errno kept
report:
$(echo "$3" | jq -r .report)"
	[ "$2" = "$want" ] || fail "$1: cpu-report --abi $abi answers otherwise than the library:
$(diff <(echo "$2") <(echo "$want"))"
	compared=$((compared + 1))
}
while read -r capture list _; do
	tool_json=$(report --json --abi "$abi" "$fixtures/$capture" "$fixtures/$list" "$fixtures/$list")
	[ "$(echo "$tool_json" | jq -r .runs)" != false ] || continue
	truth=$(with_capture "$fixtures/$capture" "$fixtures/$list" "${run[@]}" "$probe") ||
		fail "$capture: the library's probe failed"
	agrees "$capture" "$truth" "$tool_json"
done < <(fixture_answers foreign)
# An x86 build asks CPUID, which no capture holds: its truth is this
# machine, whose kernel's flags line the tool reads as CPUID's view.
case $abi in x86*)
	cpus=/sys/devices/system/cpu
	tool_json=$(report --json --abi "$abi" /proc/cpuinfo $cpus/present $cpus/possible)
	truth=$("${run[@]}" "$probe") || fail "this machine: the library's probe failed"
	agrees "this machine" "$truth" "$tool_json"
	;;
esac
[ $compared -gt 0 ] || fail "no capture of a $abi device to compare with the library"

for option in --help -h; do
	help=$(report "$option") || fail "$option must exit 0"
	echo "$help" | grep -q '^usage: cpu-report' || fail "$option prints no usage: $help"
done

# Options stand anywhere, with their values after a space or "=", and
# "--" ends them; --abi answers each build it names once, in its order.
for args in "$armv6 --abi armeabi $lists $lists" "--abi=armeabi $armv6 $lists $lists" \
	"$armv6 $lists $lists --abi=armeabi --abilist=$both" "--abilist $both $armv6 $lists --abi armeabi $lists" \
	"--abi armeabi -- $armv6 $lists $lists"; do
	# shellcheck disable=SC2086 # each case is a list of words
	out=$(answers $args) || fail "exit $? on '$args'"
	[ "$out" = "$expected" ] || fail "'$args' answers otherwise:
$out"
done
got=$(report --json --abi x86 --abi armeabi --abi x86 "$armv6" | jq -r .abi | tr '\n' ' ')
[ "$got" = "x86 armeabi " ] || fail "--abi x86 --abi armeabi --abi x86 answers $got"
[ "$(report --version)" = "cpu-report $(sed -n 's/^project(plumatorinetest VERSION \([0-9.]*\).*/\1/p' "$fixtures/../../CMakeLists.txt")" ] ||
	fail "--version: $(report --version)"
# A bad argument is named in one line before the usage, and exits 2.
for entry in "|0 files given" "a b|2 files given" "--json|0 files given" "- - -|\"-\" (standard input) stands for one file only" \
	"--abi sparc $armv6|--abi names no build (\"sparc\")" "--abi=arm $armv6|--abi names no build (\"arm\")" \
	"--abi|--abi needs a value" "$armv6 --abilist|--abilist needs a value" "--jsn $armv6|unknown option \"--jsn\"" \
	"$armv6 $lists $lists $lists|one file too many" "--json --json $armv6|--json given twice" \
	"--abilist $both --abilist $both $armv6|--abilist given twice" "-- --json $armv6|2 files given"; do
	args=${entry%%|*}
	# shellcheck disable=SC2086 # each case is a list of words
	err=$(report $args 2>&1 >/dev/null </dev/null)
	status=$?
	[ $status -eq 2 ] || fail "arguments '$args' exit $status, not 2"
	first=$(echo "$err" | head -1) second=$(echo "$err" | sed -n 2p)
	case $first in "cpu-report: ${entry#*|}"*) ;; *) fail "arguments '$args': no reason named, but: $first" ;; esac
	[ "$second" = "cpu-report: --help says how to call it" ] || fail "arguments '$args': not one line on the help after the reason: $second"
	[ "$(echo "$err" | wc -l)" -eq 2 ] || fail "arguments '$args': more than the reason and the help's line"
done

# A file that cannot be read answers nothing: named with the reason, exit 1.
for args in "--abi armeabi $fixtures/no-such-file|$fixtures/no-such-file: No such file or directory" \
	"$armv6 $fixtures $lists|$fixtures: Is a directory" \
	"$armv6 --abilist $fixtures/no-such-file|$fixtures/no-such-file: No such file or directory"; do
	# shellcheck disable=SC2086 # each case is a list of words
	out=$(report ${args%%|*} 2>"$errors")
	status=$? err=$(cat "$errors")
	[ $status -eq 1 ] || fail "'${args%%|*}' exits $status, not 1"
	[ "$err" = "cpu-report: cannot read ${args#*|}" ] || fail "'${args%%|*}': not named: $err"
	[ -z "$out" ] || fail "'${args%%|*}' printed answers: $out"
	# shellcheck disable=SC2086 # each case is a list of words
	json=$(report --json ${args%%|*} 2>/dev/null)
	{ [ "$(echo "$json" | jq -r .error)" = "cannot read ${args#*|}" ] && [ "$(echo "$json" | wc -l)" = 1 ]; } ||
		fail "'--json ${args%%|*}': not one error object: $json"
done

# An empty or garbled list is warned of; standard input is read to its end.
for text in "" "garbled"; do
	printf '%s' "$text" >"$errors.list"
	report --abi armeabi "$armv6" "$errors.list" "$lists" >/dev/null 2>"$errors"
	grep -q "warning: $errors.list holds ${text:+\"}${text:-nothing}${text:+\"}, which names no CPU: the library then counts 1 core" "$errors" ||
		fail "a list holding '$text': no warning: $(cat "$errors")"
done
rm -f "$errors.list"
(
	set -o pipefail
	{ cat "$armv6" && head -c 200000 /dev/zero; } | report --abi armeabi - "$lists" "$lists" >/dev/null 2>&1
) || fail "a long standard input was not read to its end (exit $?)"
for args in "$armv6 $lists $lists" "--json $armv6" "--help"; do
	# shellcheck disable=SC2086 # each case is a list of words
	err=$(report $args 2>&1 >/dev/full)
	[ $? -eq 1 ] || fail "'$args' into a full device must exit 1"
	echo "$err" | grep -q 'cannot write the answers: No space left on device' ||
		fail "a failed write is not named: $err"
done
[ "$failures" -eq 0 ] || exit 1
rm -rf "$errors".*
echo "cpu-report: every capture of the table, its line ends and encodings; $rows verdict cases," \
	"each JSON-parsed; translation; bad abilists, bounded inputs, escaped echoes and list warnings;" \
	"$compared captures answered as the $abi library answers them; files, pipes and standard input alike;" \
	"options anywhere; bad arguments, unreadable files, empty lists and failed writes named;" \
	"a shelf of device folders as text, CSV and JSON, read back"
