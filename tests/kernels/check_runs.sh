# shellcheck shell=bash
# SPDX-License-Identifier: Apache-2.0
# Sourced by the kernel stage (run.sh): the checks of each machine's runs,
# read from its console's text.  Each check fails (tests/scripts/checks.sh)
# with what differs, or where what it reads is not there at all, and
# adds a note of what held to notes.  Expects out, case_processes and the
# fixtures' functions (tests/scripts/fixtures.sh).
# shellcheck disable=SC2154 # out and case_processes are the stage's

section() { # LOG RUN FROM TO: the lines of RUN between markers FROM and TO
	awk -v run="==run $2" -v from="$3" -v to="$4" '
		$0 == run { inrun = 1; next }
		/^==run / { inrun = 0 }
		inrun && $0 == from { on = 1; next }
		inrun && $0 == to { on = 0 }
		inrun && on' "$1"
}
value() { # TEXT KEY: the value of a "key value" line
	echo "$1" | sed -n "s/^$2 //p" | head -1
}

# The features the kernel's own capabilities imply for a 32-bit ARM process:
# its platform's architecture, and VFPv3 (either width) and NEON in AT_HWCAP.
hwcap_mask() { # HWCAP PLATFORM
	local mask=0
	case $2 in v7l | v8l) mask=$((mask | 0x9)) ;; v6l) mask=$((mask | 0x8)) ;; esac
	[ $(($1 & (1 << 13 | 1 << 14))) -ne 0 ] && mask=$((mask | 0x2))
	[ $(($1 & (1 << 12))) -ne 0 ] && mask=$((mask | 0x6))
	printf '0x%x' $mask
}

# The CPU numbers a sysfs list ("0-1,3") names, one a line.
cpus_of() { # LIST
	local item IFS=,
	for item in $1; do
		case $item in *-*) seq "${item%-*}" "${item#*-}" ;; [0-9]*) echo "$item" ;; esac
	done
}

notes=()
# The checks of one run, by what it checks: each takes NAME LOG RUN (and the
# answers' check the machine's CORES), fails with what differs and adds a
# note of what held.

check_offline() {
	grep -q '^==offline cpu1' "$2" || fail "$1: CPU 1 could not be taken offline"
}

check_cases() {
	local name=$1 log=$2 run=$3 cases listed passed=0 skipped=() case status
	cases=$(sed -n 's/^==case //p' "$log")
	listed=$(sed -n 's/^==cases //p' "$log")
	if [ -z "$cases" ] || [ "$(echo "$cases" | wc -l)" != "${listed:-none}" ]; then
		fail "$name: of the first query's ${listed:-?} cases these ran: $cases"
	fi
	while read -r case status; do
		case $status in
		0) passed=$((passed + 1)) ;;
		77) skipped+=("$case") ;;
		*) fail "$name, $run: first query case $case: $(grep -m1 -A1 "^$case:" "$log" | tr '\n' ' ')" ;;
		esac
	done <<<"$cases"
	notes+=("$name $run: $passed cases of $case_processes processes each answered the truth${skipped:+; cannot run here: ${skipped[*]}}")
}

check_hotplug() {
	grep -q '^==hotplug-done 0-1,3$' "$2" ||
		fail "$1: CPUs were not added and removed: $(grep '^==hotplug' "$2" | tr '\n' ' ')"
}

# A program that must die of a signal: its exit status and what it stands for.
check_dies() { # NAME LOG RUN STATUS WHAT
	local status
	status=$(awk -v run="==run $3" '$0 == run { on = 1; next } on && /^==exit / { print $2; exit }' "$2")
	if [ "$status" = "$4" ]; then
		notes+=("$1 $3: $5 (exit $4), as it must")
	else
		fail "$1, $3: $5 (exit $4) must happen here, exit ${status:-unknown}"
	fi
}

check_refused() {
	local name=$1 log=$2 run=$3 answers
	answers=$(section "$log" "$run" ==answers ==answers-end)
	if echo "$answers" | grep -q 'not page-aligned'; then
		notes+=("$name $run: refused, \"$(echo "$answers" | grep -o '[^:]*not page-aligned' | head -1 | sed 's/^ *//')\"")
	else
		fail "$name, $run: the loader did not refuse a 4 KiB-aligned library: ${answers:-no output}"
	fi
}

# What the library answers and reports, against what the kernel says.
check_answers() { # NAME LOG RUN CORES
	local name=$1 log=$2 run=$3 cores=$4 truth answers cpuinfo text
	local family features count report expected_mask build macro code family_name rules said usable lines=()
	answers=$(section "$log" "$run" ==answers ==answers-end)
	truth=$(section "$log" "$run" ==truth ==cpuinfo)
	cpuinfo=$(section "$log" "$run" ==cpuinfo ==cpuinfo-end)
	family=$(value "$answers" family) features=$(value "$answers" features) count=$(value "$answers" count)
	report=$(echo "$answers" | sed -n '/^report:$/,$p' | sed 1d)
	if [ -z "$family" ]; then
		fail "$name, $run: no answers: $(tail -5 "$log")"
		return
	fi
	case $run in
	native64-*) build="arm64-v8a" ;;
	x86_64 | mips64 | riscv64) build=$run ;;
	i686) build=x86 ;;
	mips32) build=mips ;;
	*) build=armeabi ;;
	esac
	read -r macro code family_name _ < <(build_facts "$build")
	[ "$family" = "$code" ] || fail "$name, $run: family $family, the $build build reports $code"
	case $build in
	arm64-v8a | mips | mips64 | riscv64)
		expected_mask=0x0
		said="platform $(value "$truth" platform), AT_HWCAP $(value "$truth" hwcap)"
		;;
	x86_64 | x86)
		expected_mask=$(x86_flags_mask "$cpuinfo")
		said="flags line $expected_mask"
		mapfile -t lines < <(feature_lines X86 "$expected_mask")
		;;
	armeabi)
		expected_mask=$(hwcap_mask "$(value "$truth" hwcap)" "$(value "$truth" platform)")
		said="platform $(value "$truth" platform), AT_HWCAP $(value "$truth" hwcap)"
		# cpu-report over the text this process read must say what
		# the kernel's capabilities say, as the library must.
		printf '%s\n' "$cpuinfo" >"$out/$name-$run.cpuinfo"
		rules=$("$out/host/cpu-report" --abi armeabi "$out/$name-$run.cpuinfo" | sed -n 's/^android_getCpuFeatures: //p')
		if [ -z "$rules" ]; then
			fail "$name, view $run: cpu-report over the text read printed no feature mask"
		elif [ $((rules)) -ne $((expected_mask)) ]; then
			fail "$name, view $run: the kernel ($said) says $expected_mask, cpu-report over the text read $rules"
		fi
		mapfile -t lines < <(feature_lines ARM "$expected_mask")
		;;
	esac
	[ $((features)) -eq $((expected_mask)) ] ||
		fail "$name, view $run: the kernel ($said) says $expected_mask, the library answers $features"
	[ "$count" = "$cores" ] || fail "$name, $run: $count cores, the machine has $cores"
	usable=$(comm -12 <(cpus_of "$(value "$truth" present)" | sort) \
		<(cpus_of "$(value "$truth" possible)" | sort) | wc -l)
	[ "$count" = "$usable" ] || fail "$name, $run: $count cores, the kernel lists $usable as present and possible"
	case $name in
	*-16k-*) [ "$(value "$truth" pagesize)" = 16384 ] || fail "$name: pages of $(value "$truth" pagesize) bytes, not 16 KiB" ;;
	esac
	text=$(expected_report "$macro" "$family_name" "${lines[@]}")
	[ "$report" = "$text" ] || fail "$name, $run: the report differs:
$(diff <(echo "$text") <(echo "$report"))"
	notes+=("$name $run: family $family, features $features, $count cores; $said; present $(value "$truth" present), possible $(value "$truth" possible), online $(value "$truth" online); $(value "$truth" pagesize)-byte pages")
}

check_run() { # NAME CORES RUN
	local name=$1 cores=$2 run=$3 log=$out/$1.log.text
	case $run in
	offline-cpu1) check_offline "$name" "$log" ;;
	*-cases) check_cases "$name" "$log" "$run" ;;
	hotplug) check_hotplug "$name" "$log" ;;
	armhf-control) check_dies "$name" "$log" "$run" 132 "the armhf build dies of an illegal instruction" ;;
	armel-control) check_dies "$name" "$log" "$run" 139 \
		"a Debian armel process, whose glibc calls the kernel's user helpers, dies of SIGSEGV: the kernel has none" ;;
	control64-*) check_refused "$name" "$log" "$run" ;;
	*) check_answers "$name" "$log" "$run" "$cores" ;;
	esac
}

