#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the benchmarks and prints a Markdown table of the figures, with the
# ratios against their baselines.  Not part of the tests.  PLUMA_BENCH_PROCESSES
# sets how many fresh processes sample the first query (default 400).
set -euo pipefail
PLUMA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$PLUMA_ROOT/scripts/deps.sh"
pluma_require cmake ninja g++ jdk benchmark cpuinfo pkg-config gnu-time

build=$PLUMA_ROOT/build/bench
pluma_configure "$build" -DPLUMA_BENCH=ON -DPLUMA_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
pluma_build "$build"
java=$(pluma_cached Java_JAVA_EXECUTABLE "$build")

csv=$("$build/bench/query_bench" --benchmark_format=csv --benchmark_repetitions=5 \
	--benchmark_report_aggregates_only=true 2>/dev/null | grep '_median"')
ns() { echo "$csv" | awk -F, -v name="\"$1_median\"" '$1 == name { printf "%.2f", $3 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

processes=${PLUMA_BENCH_PROCESSES:-400}
queries=() reads=() peers=()
for ((i = 0; i < processes; i++)); do
	queries+=("$("$build/bench/first_query")")
	reads+=("$("$build/bench/first_query" reads)")
	peers+=("$("$build/bench/peer_first_query")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
first=$(median "${queries[@]}")
bare=$(median "${reads[@]}")
peer=$(median "${peers[@]}")

jvm=$("$java" -Djava.library.path="$build" -cp "$build/plumatorine-main.jar:$build/bench/plumatorine-bench.jar" JniBench)
jvm_value() { echo "$jvm" | awk -v key="$1" '$1 == key { print $2 }'; }
jni=$(jvm_value jni_getCPUFeatures_ns) same=$(jvm_value jni_same_bytes_ns) bytes=$(jvm_value report_bytes)

# A lab's shelf: 1,000 device folders, the tree's fixture phones in turn,
# read by cpu-report; the median of 5 runs and the peak resident memory
# (GNU time's), beside one folder's.
shelf=$(mktemp -d) && trap 'rm -rf "$shelf"' EXIT
mapfile -t phones < <(cd "$PLUMA_ROOT/tests/fixtures/shelf" && ls)
for ((i = 0; i < 1000; i++)); do
	mkdir "$shelf/phone-$i"
	cp -L "$PLUMA_ROOT/tests/fixtures/shelf/${phones[i % ${#phones[@]}]}/"* "$shelf/phone-$i/"
done
shelf_ms() { # FOLDERS...: the median of 5 runs of cpu-report over them, in ms
	local runs=() began
	for ((r = 0; r < 5; r++)); do
		began=$(date +%s%N)
		"$build/cpu-report" "$@" >/dev/null
		runs+=($((($(date +%s%N) - began) / 1000)))
	done
	median "${runs[@]}" | awk '{ printf "%.1f", $1 / 1000 }'
}
shelf_kib() { /usr/bin/time -f %M "$build/cpu-report" "$@" 2>&1 >/dev/null | tail -1; }
shelf_all=$(shelf_ms --shelf "$shelf") shelf_one=$(shelf_ms "$shelf/phone-0")
memory_all=$(shelf_kib --shelf "$shelf") memory_one=$(shelf_kib "$shelf/phone-0")
ship=arm64-v8a,armeabi-v7a
ship_all=$(shelf_ms --ship $ship --shelf "$shelf") ship_memory=$(shelf_kib --ship $ship --shelf "$shelf")

global=$(ns BM_Baseline_GlobalReturn)
echo "Machine: $(uname -m), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores; $(date -u +%Y-%m-%d)"
echo
echo "| measure | ns | baseline ns | ratio | target |"
echo "|---|---|---|---|---|"
for q in getCpuFeatures getCpuFamily getCpuCount; do
	v=$(ns BM_Query_$q)
	echo "| android_$q() after the first | $v | $global (a global's return from another library) | $(ratio "$v" "$global") | <= 1.05 |"
done
for shape in 0:single-block 1:model-name-blocks 2:arm64-compat; do
	v=$(ns "BM_ArmRules4K/${shape%%:*}") m=$(ns "BM_Baseline_Memchr4K/${shape%%:*}")
	echo "| ARM rules over 4 KiB, ${shape#*:} ($(awk -v v="$v" 'BEGIN { printf "%.3f", v / 4096 }') ns/byte) | $v | $m (one memchr pass) | $(ratio "$v" "$m") | <= 3 |"
done
echo "| report builder, ARM with four features | $(ns BM_Report) | | | no allocation |"
case $(uname -m) in
x86_64 | i?86) floor="open/read/close of the two CPU lists and one CPUID leaf 1" ;;
aarch64) floor="open/read/close of the two CPU lists" ;;
*) floor="open/read/close of /proc/cpuinfo and the two CPU lists" ;;
esac
echo "| first query in a fresh process (median of $processes) | $first | $bare ($floor) | $(ratio "$first" "$bare") | <= 1.04 |"
echo "| first query in a fresh process (median of $processes) | $first | $peer (pytorch/cpuinfo's cpuinfo_initialize()) | $(ratio "$first" "$peer") | <= 0.10 |"
echo "| cpu-report over a shelf of 1,000 device folders, ms (median of 5) | $shelf_all | $shelf_one (one folder) | $(ratio "$shelf_all" "$shelf_one") | well under 1000 ms |"
echo "| the same with --ship $ship, ms (median of 5) | $ship_all | $shelf_all (without --ship) | $(ratio "$ship_all" "$shelf_all") | well under 1000 ms |"
echo "| its peak resident memory, KiB | $memory_all | $memory_one (one folder) | $(ratio "$memory_all" "$memory_one") | bounded by one phone's files (about 1) |"
echo "| its peak resident memory with --ship, KiB | $ship_memory | $memory_all (without --ship) | $(ratio "$ship_memory" "$memory_all") | as without |"
echo "| getCPUFeatures() through the JVM, per call | $jni | $same (a native method returning the same $bytes bytes) | $(ratio "$jni" "$same") | <= 1.25 |"
