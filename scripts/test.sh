#!/usr/bin/env bash
# The whole test suite: the host build, the 32-bit ARM build under qemu-arm,
# AddressSanitizer with UndefinedBehaviorSanitizer, ThreadSanitizer over the
# concurrency tests, a bounded run of every fuzz target, and valgrind memcheck.
# Exits non-zero if any stage fails.  PLUMA_FUZZ_RUNS sets the runs per fuzz
# target (default 2000000).
set -uo pipefail
PLUMA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$PLUMA_ROOT/scripts/deps.sh"
set -e
pluma_require cmake ninja g++ jdk gtest strace valgrind clang clang-rt clang-format arm-g++ qemu-arm
set +e

out=$PLUMA_ROOT/build
mkdir -p "$out"
jobs=$(nproc)
passed=0 failed=0 failures=""

stage() { # stage NAME COMMAND...: runs one stage and tallies it
	local name=$1
	shift
	echo
	echo "=== $name"
	if "$@"; then
		passed=$((passed + 1))
		echo "=== $name: passed"
	else
		failed=$((failed + 1))
		failures="$failures $name"
		echo "=== $name: FAILED"
	fi
}

build_and_test() { # DIR CTEST-ARGS -- CMAKE-ARGS...
	local dir=$1 ctest_args=$2
	shift 3
	pluma_configure "$dir" "$@" &&
		cmake --build "$dir" -j "$jobs" >"$dir.build.log" 2>&1 ||
		{ tail -50 "$dir.build.log"; return 1; }
	(cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 300 $ctest_args)
}

format() {
	(cd "$PLUMA_ROOT" && find cpu jni tools tests bench fuzz -name '*.c' -o -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run --Werror) &&
		echo "every C and C++ source is formatted"
}
stage clang-format format

clang_args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

stage host build_and_test "$out/host" "" --
arm_suite() {
	build_and_test "$@" || return 1
	echo "ARM binaries ($(arm-linux-gnueabihf-readelf -h "$out/arm/tests/query_test" | sed -n "s/ *Machine: *//p")) ran under $(qemu-arm --version | head -1)"
}
stage arm-under-qemu arm_suite "$out/arm" "" -- \
	-DCMAKE_TOOLCHAIN_FILE="$PLUMA_ROOT/cmake/arm-linux-gnueabihf.cmake"
stage asan+ubsan build_and_test "$out/asan" "" -- "${clang_args[@]}" \
	-DPLUMA_SANITIZE=address,undefined -DPLUMA_JAVA=OFF
stage tsan build_and_test "$out/tsan" "-L concurrency" -- "${clang_args[@]}" \
	-DPLUMA_SANITIZE=thread -DPLUMA_JAVA=OFF

fuzz() {
	local dir=$out/fuzz runs=${PLUMA_FUZZ_RUNS:-2000000} target status=0
	pluma_configure "$dir" "${clang_args[@]}" -DPLUMA_SANITIZE=address,undefined \
		-DPLUMA_FUZZ=ON -DPLUMA_TESTS=OFF -DPLUMA_JAVA=OFF &&
		cmake --build "$dir" -j "$jobs" >"$dir.build.log" 2>&1 ||
		{ tail -50 "$dir.build.log"; return 1; }
	for target in fuzz_lookup_field fuzz_word_list fuzz_cpu_list fuzz_arm_rules; do
		local work=$dir/corpus-$target log=$dir/$target.log
		rm -rf "$work" && mkdir -p "$work"
		if "$dir/fuzz/$target" -runs="$runs" -max_len=4200 -artifact_prefix="$dir/$target-" \
			"$work" "$PLUMA_ROOT/fuzz/corpus/$target" "$PLUMA_ROOT/tests/fixtures" >"$log" 2>&1; then
			echo "$target: $(grep -E '^Done [0-9]+ runs' "$log")"
		else
			echo "$target: FINDING"
			tail -40 "$log"
			status=1
		fi
	done
	return $status
}
stage fuzz fuzz

memcheck() {
	local host=$out/host status=0 log=$out/memcheck.log
	local programs=(
		"$host/cpu-report /proc/cpuinfo /sys/devices/system/cpu/present /sys/devices/system/cpu/possible"
		"$host/cpu-report $PLUMA_ROOT/tests/fixtures/armv6-model-name.cpuinfo $PLUMA_ROOT/tests/fixtures/cpus-0-3.list $PLUMA_ROOT/tests/fixtures/cpus-0-3.list"
		"$host/tests/syscall_probe"
		"$host/tests/text_scan_test"
		"$host/tests/cpu_list_test"
		"$host/tests/arm_rules_test"
	)
	for program in "${programs[@]}"; do
		# Only the standard three descriptors go in, so any other one open at
		# exit was left by the program.
		(
			for fd in $(ls /proc/self/fd); do
				[ "$fd" -gt 2 ] && eval "exec $fd>&-"
			done 2>/dev/null
			exec valgrind --tool=memcheck --leak-check=full --track-fds=yes \
				--errors-for-leak-kinds=definite,indirect --error-exitcode=99 \
				$program
		) >"$log" 2>&1
		local rc=$?
		local errors definite indirect fds
		errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log")
		definite=$(sed -n 's/.*definitely lost: \([0-9,]*\) bytes.*/\1/p' "$log")
		indirect=$(sed -n 's/.*indirectly lost: \([0-9,]*\) bytes.*/\1/p' "$log")
		fds=$(sed -n 's/.*FILE DESCRIPTORS: \([0-9]*\) open.*/\1/p' "$log" | tail -1)
		echo "memcheck $(basename "${program%% *}"): ${errors:-?} errors, ${definite:-0} bytes definitely lost," \
			"${indirect:-0} bytes indirectly lost, ${fds:-?} descriptors open at exit (3 standard)"
		if [ $rc -ne 0 ] || [ "${errors:-1}" != 0 ] || [ "${definite:-0}" != 0 ] ||
			[ "${indirect:-0}" != 0 ] || [ "${fds:-0}" != 3 ]; then
			status=1
			tail -40 "$log"
		fi
	done
	return $status
}
stage memcheck memcheck

echo
echo "stages: $passed passed, $failed failed"
[ $failed -eq 0 ] || { echo "failed:$failures"; exit 1; }
