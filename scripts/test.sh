#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The whole test suite: the scripts' and sources' checks; the suite of each
# of the four processor builds (the x86-64 host, also as a Debug build; 32-bit
# ARM and 64-bit ARM under qemu-user; 32-bit x86 through its sysroot's
# loader), each with MainActivity on a JVM of its own processor, built once by
# GCC and once by clang and lld 19 as the NDK builds it; an app's build taking
# the library in for each cross processor and with strict flags; AddressSanitizer with
# UndefinedBehaviorSanitizer; ThreadSanitizer over the concurrency tests; a
# bounded run of every fuzz target; and valgrind memcheck.  Exits non-zero if
# any stage fails.  PLUMA_FUZZ_RUNS sets the runs per fuzz target (default
# 2000000); PLUMA_STAGES="host arm ..." runs only the stages it names.
set -uo pipefail
PLUMA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$PLUMA_ROOT/scripts/deps.sh"
set -e
pluma_require cmake ninja g++ jdk gtest strace valgrind clang clang-rt clang-format shellcheck \
	jq pkg-config qemu arm-g++ aarch64-g++ i686-g++ arm-jvm aarch64-jvm i686-jvm \
	clang-19 lld-19 llvm-19 clang-rt-19 qemu-system cpio make xz linux-source flex bison bc \
	libssl-dev libelf-dev
set +e

out=$PLUMA_ROOT/build
mkdir -p "$out"
jobs=$(nproc)
passed=0 failed=0 failures=""

stage() { # stage NAME COMMAND...: runs one stage and tallies it
	local name=$1
	shift
	case " ${PLUMA_STAGES:-$name} " in *" $name "*) ;; *) return 0 ;; esac
	echo
	echo "=== $name"
	local began=$SECONDS verdict
	if "$@"; then
		passed=$((passed + 1))
		verdict=passed
	else
		failed=$((failed + 1))
		failures="$failures $name"
		verdict=FAILED
	fi
	echo "=== $name: $verdict in $((SECONDS - began)) s"
	times="$times$(printf '%-16s %4d s %s' "$name" $((SECONDS - began)) "$verdict")
"
}
times=""

# gtest_for NAME CMAKE-ARGS...: GoogleTest built and installed once per
# processor (NAME), with that processor's GCC; prints its GTest_DIR.
gtest_for() {
	local dir=$out/gtest/$1
	shift
	if [ ! -f "$dir/install/.done" ]; then
		mkdir -p "$dir"
		if ! cmake -S /usr/src/googletest -B "$dir/build" -G Ninja -DBUILD_GMOCK=OFF \
			-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$dir/install" "$@" >"$dir.log" 2>&1 ||
			! cmake --build "$dir/build" >>"$dir.log" 2>&1 ||
			! cmake --install "$dir/build" >>"$dir.log" 2>&1; then
			tail -20 "$dir.log" >&2
			return 1
		fi
		touch "$dir/install/.done"
	fi
	echo "-DGTest_DIR=$(dirname "$(find "$dir/install" -name GTestConfig.cmake | head -1)")"
}

build_and_test() { # DIR CTEST-ARGS... -- CMAKE-ARGS...
	local dir=$1 ctest_args=()
	shift
	while [ $# -gt 0 ] && [ "$1" != -- ]; do
		ctest_args+=("$1")
		shift
	done
	shift
	pluma_configure "$dir" "$@" || return 1
	pluma_build "$dir" || return 1
	(cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 300 "${ctest_args[@]}")
}

# The project's own sources, outside the build folders.
sources() { # PATTERN...
	local names=() pattern
	for pattern in "$@"; do names+=(-o -name "$pattern"); done
	(cd "$PLUMA_ROOT" && find . -path ./build -prune -o -path ./.git -prune \
		-o -type f \( -false "${names[@]}" \) -print0)
}
lint_scripts() {
	(cd "$PLUMA_ROOT" && { sources '*.sh' && printf '.ci/run\0'; } | xargs -0 shellcheck -x) &&
		echo "every shell script is clean under shellcheck"
}
stage shellcheck lint_scripts

format() {
	(cd "$PLUMA_ROOT" && sources '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror) &&
		echo "every C and C++ source is formatted"
}
stage clang-format format

host_suite() { # DIR CMAKE-ARGS...
	local dir=$1 gtest
	shift
	gtest=$(gtest_for x86_64) || return 1
	build_and_test "$dir" -- "$gtest" "$@"
}
stage host host_suite "$out/host"
stage host-debug host_suite "$out/debug" -DCMAKE_BUILD_TYPE=Debug

# The cross processors: each stage's name and its toolchain's triplet.
cross_builds=(arm:arm-linux-gnueabihf aarch64:aarch64-linux-gnu i686:i686-linux-gnu)
cross_suite() { # NAME TRIPLET: the build and suite of one cross toolchain
	local dir=$out/$1 triplet=$2 toolchain=$PLUMA_ROOT/cmake/$2.cmake gtest
	gtest=$(gtest_for "$1" -DCMAKE_TOOLCHAIN_FILE="$toolchain") || return 1
	build_and_test "$dir" -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPLUMA_JAVA=ON "$gtest" ||
		return 1
	echo "$1 binaries: $("$triplet-readelf" -h "$dir/tests/query_test" | sed -n "s/ *Machine: *//p")"
}
for build in "${cross_builds[@]}"; do
	stage "${build%%:*}" cross_suite "${build%%:*}" "${build#*:}"
done

# The same four processors with clang and lld 19: each stage's name and its
# clang toolchain file's target.
# GCC's GoogleTest serves them: both compilers use the same C++ library.
clang_builds=(clang-arm:armv7a-linux-gnueabihf:arm-linux-gnueabihf
	clang-aarch64:aarch64-linux-gnu:aarch64-linux-gnu clang-i686:i686-linux-gnu:i686-linux-gnu
	clang-x86_64:x86_64-linux-gnu:)
clang_suite() { # NAME TARGET GCC-TRIPLET
	local gtest
	gtest=$(gtest_for "${1#clang-}" ${3:+-DCMAKE_TOOLCHAIN_FILE="$PLUMA_ROOT/cmake/$3.cmake"}) || return 1
	build_and_test "$out/$1" -- -DCMAKE_TOOLCHAIN_FILE="$PLUMA_ROOT/cmake/clang-$2.cmake" \
		-DPLUMA_JAVA=ON "$gtest"
}
for build in "${clang_builds[@]}"; do
	IFS=: read -r name target triplet <<<"$build"
	stage "$name" clang_suite "$name" "$target" "$triplet"
done

app_build() {
	local toolchains=() build
	for build in "${cross_builds[@]}"; do toolchains+=("$PLUMA_ROOT/cmake/${build#*:}.cmake"); done
	for build in "${clang_builds[@]}"; do
		IFS=: read -r _ target _ <<<"$build"
		toolchains+=("$PLUMA_ROOT/cmake/clang-$target.cmake")
	done
	bash "$PLUMA_ROOT/tests/scripts/check_subproject.sh" "$PLUMA_ROOT" "${toolchains[@]}"
}
stage app-subproject app_build

# The ARM builds on real kernels under qemu-system (tests/kernels/run.sh).
stage kernels bash "$PLUMA_ROOT/tests/kernels/run.sh" "$PLUMA_ROOT" "$out/kernels"

clang_args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPLUMA_JAVA=OFF)
stage asan+ubsan build_and_test "$out/asan" -- "${clang_args[@]}" -DPLUMA_SANITIZE=address,undefined
stage tsan build_and_test "$out/tsan" -L race -- "${clang_args[@]}" -DPLUMA_SANITIZE=thread

fuzz() {
	local dir=$out/fuzz runs=${PLUMA_FUZZ_RUNS:-2000000} target i status=0
	pluma_configure "$dir" "${clang_args[@]}" -DPLUMA_SANITIZE=address,undefined \
		-DPLUMA_FUZZ=ON -DPLUMA_TESTS=OFF || return 1
	pluma_build "$dir" || return 1
	# The targets run side by side, each on its own corpus copy, each with
	# inputs as long as the text it stands for: cpuinfo's 4096 bytes and
	# some, a Features value, a CPU list's 64 bytes and some.
	local targets=(fuzz_lookup_field:4200 fuzz_word_list:1024 fuzz_cpu_list:128 fuzz_arm_rules:4200)
	local pids=() entry length
	for entry in "${targets[@]}"; do
		target=${entry%:*} length=${entry#*:}
		rm -rf "$dir/corpus-$target" && mkdir -p "$dir/corpus-$target"
		"$dir/fuzz/$target" -runs="$runs" -max_len="$length" -artifact_prefix="$dir/$target-" \
			"$dir/corpus-$target" "$PLUMA_ROOT/fuzz/corpus/$target" "$PLUMA_ROOT/tests/fixtures" \
			>"$dir/$target.log" 2>&1 &
		pids+=($!)
	done
	for i in "${!targets[@]}"; do
		target=${targets[$i]%:*}
		if wait "${pids[$i]}"; then
			echo "$target: $(grep -E '^Done [0-9]+ runs' "$dir/$target.log")"
		else
			echo "$target: FINDING"
			tail -40 "$dir/$target.log"
			status=1
		fi
	done
	return $status
}
stage fuzz fuzz

memcheck_one() { # PROGRAM ARGS...: one program under memcheck, all clean
	local log=$out/memcheck.log fd open_fds
	(
		# Only the standard three descriptors go in, so any other one
		# open at exit was left by the program.
		open_fds=(/proc/self/fd/*)
		for fd in "${open_fds[@]##*/}"; do
			[ "$fd" -le 2 ] || eval "exec $fd>&-" 2>/dev/null
		done
		exec valgrind --tool=memcheck --leak-check=full --track-fds=yes \
			--errors-for-leak-kinds=definite,indirect --error-exitcode=99 "$@"
	) >"$log" 2>&1
	local rc=$? errors definite indirect fds
	errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log")
	definite=$(sed -n 's/.*definitely lost: \([0-9,]*\) bytes.*/\1/p' "$log")
	indirect=$(sed -n 's/.*indirectly lost: \([0-9,]*\) bytes.*/\1/p' "$log")
	fds=$(sed -n 's/.*FILE DESCRIPTORS: \([0-9]*\) open.*/\1/p' "$log" | tail -1)
	echo "memcheck $(basename "$1"): ${errors:-?} errors, ${definite:-0} bytes definitely lost," \
		"${indirect:-0} bytes indirectly lost, ${fds:-?} descriptors open at exit (3 standard)"
	if [ $rc -ne 0 ] || [ "${errors:-1}" != 0 ] || [ "${definite:-0}" != 0 ] ||
		[ "${indirect:-0}" != 0 ] || [ "${fds:-0}" != 3 ]; then
		tail -40 "$log"
		return 1
	fi
}
memcheck() {
	local host=$out/host fixtures=$PLUMA_ROOT/tests/fixtures status=0 gtest
	# The host build's programs, built here as the host stage builds them
	# if no stage before did.
	gtest=$(gtest_for x86_64) || return 1
	pluma_configure "$host" "$gtest" && pluma_build "$host" || return 1
	memcheck_one "$host/cpu-report" /proc/cpuinfo /sys/devices/system/cpu/present \
		/sys/devices/system/cpu/possible || status=1
	memcheck_one "$host/cpu-report" --json "$fixtures/armv6-model-name.cpuinfo" \
		"$fixtures/cpus-0-3.list" "$fixtures/cpus-0-3.list" || status=1
	memcheck_one "$host/tests/syscall_probe" || status=1
	memcheck_one "$host/tests/text_scan_test" || status=1
	memcheck_one "$host/tests/cpu_list_test" || status=1
	memcheck_one "$host/tests/arm_rules_test" || status=1
	return $status
}
stage memcheck memcheck

echo
echo "time per stage:"
printf '%s' "$times"
echo "stages: $passed passed, $failed failed"
[ $failed -eq 0 ] || {
	echo "failed:$failures"
	exit 1
}
