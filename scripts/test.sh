#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The whole test suite, in stages; docs/testing.md says what each one does.
# Exits non-zero if any stage fails.
#
#   PLUMA_STAGES="host arm ..."  runs only the stages it names (any other
#                                name is refused, with the list of stages)
#   PLUMA_JOBS=N                 jobs for builds and tests (default: nproc)
#   PLUMA_FUZZ_RUNS=N            runs per fuzz target (default 2000000)
#
# The set-up installs what the chosen stages need, and only that.
set -uo pipefail
PLUMA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$PLUMA_ROOT/scripts/deps.sh"

# shellcheck source=scripts/processors.sh
. "$PLUMA_ROOT/scripts/processors.sh"

# The processor a stage builds for, if it is one of a processor's suites.
processor_of_stage() {
	case $1 in
	host | host-debug | memcheck) echo x86_64 ;;
	clang-format) ;;
	clang-*) echo "${1#clang-}" ;;
	*) [ -n "${processor_triplet[$1]:-}" ] && echo "$1" ;;
	esac
}

# Every processor's cross compilers, of the needs the table names.
cross_compilers() {
	local name need
	for name in "${processor_names[@]}"; do
		for need in ${processor_needs[$name]}; do
			case $need in *-g++) echo "$need" ;; esac
		done
	done
}

# The stages, in the order they run, and what each needs on the machine.
cross=() clangs=()
for name in "${processor_names[@]}"; do
	[ "$name" = x86_64 ] || cross+=("$name")
	clangs+=("clang-$name")
done
stages=(shellcheck clang-format readme host host-debug "${cross[@]}" "${clangs[@]}"
	lab-page app-subproject kernels asan+ubsan tsan fuzz memcheck)
stage_needs() {
	local base=(cmake ninja g++ jdk gtest strace qemu pkg-config jq python3 android-jni)
	case $1 in
	shellcheck) echo shellcheck ;;
	clang-format) echo clang-format ;;
	readme) echo "cmake ninja g++ jdk pkg-config" ;;
	lab-page) echo "cmake ninja g++ chromium chromium-driver selenium" ;;
	app-subproject) echo "${base[*]} $(cross_compilers) clang-19 lld-19 llvm-19 clang-rt-19" ;;
	kernels)
		echo "cmake ninja g++ jdk gtest qemu-system-arm qemu-system-x86 qemu-system-mips qemu-system-misc" \
			"cpio make xz linux-source flex bison bc" \
			"libssl-dev libelf-dev $(cross_compilers)"
		;;
	asan+ubsan | tsan | fuzz) echo "cmake ninja clang clang-rt jdk" ;;
	memcheck) echo "cmake ninja g++ jdk gtest valgrind" ;;
	*)
		local needs=${processor_needs[$(processor_of_stage "$1")]} need kept=()
		for need in $needs; do case $need in unpacked-jvm:*) ;; *) kept+=("$need") ;; esac; done
		echo "${base[*]} ${kept[*]}"
		case $1 in clang-*) echo "clang-19 lld-19 llvm-19" ;; esac
		;;
	esac
}

chosen=()
for name in ${PLUMA_STAGES:-${stages[*]}}; do
	case " ${stages[*]} " in
	*" $name "*) chosen+=("$name") ;;
	*)
		echo "unknown stage \"$name\"; the stages are: ${stages[*]}" >&2
		exit 2
		;;
	esac
done
is_chosen() { [[ " ${chosen[*]} " == *" $1 "* ]]; }

needs=()
for name in "${chosen[@]}"; do
	read -ra words <<<"$(stage_needs "$name" | tr '\n' ' ')"
	needs+=("${words[@]}")
done
set -e
# shellcheck disable=SC2046 # one word a requirement
pluma_require $(printf '%s\n' "${needs[@]}" | sort -u)
set +e

out=$PLUMA_ROOT/build
mkdir -p "$out"
jobs=$pluma_jobs
passed=0 failed=0 failures="" times=""

stage() { # stage NAME COMMAND...: runs one chosen stage and tallies it
	local name=$1
	shift
	is_chosen "$name" || return 0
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

# GoogleTest, built and installed once for each set of compilers the chosen
# stages build with (a processor's GCC, or its clang: lld does not link every
# GCC object, as MIPS's .eh_frame or RISC-V's exception tables), all at
# once, in parallel, before the stages.
gtest_dir() { echo "$out/gtest/$1"; }
# The compilers a stage builds with: PROCESSOR for its GCC, clang-PROCESSOR
# for its clang; none for a stage that builds no suite.
compilers_of_stage() {
	[ -n "$(processor_of_stage "$1")" ] || return 0
	case $1 in clang-*) echo "$1" ;; *) processor_of_stage "$1" ;; esac
}
gtest_build() { # COMPILERS
	local dir toolchain
	dir=$(gtest_dir "$1")
	case $1 in
	clang-*) toolchain=$(clang_toolchain_of "${1#clang-}") ;;
	*) toolchain=$(toolchain_of "$1") ;;
	esac
	[ -f "$dir/install/.done" ] && return 0
	mkdir -p "$dir"
	if ! cmake -S /usr/src/googletest -B "$dir/build" -G Ninja -DBUILD_GMOCK=OFF \
		-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$dir/install" \
		${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} >"$dir.log" 2>&1 ||
		! cmake --build "$dir/build" -j "$jobs" >>"$dir.log" 2>&1 ||
		! cmake --install "$dir/build" >>"$dir.log" 2>&1; then
		tail -20 "$dir.log" >&2
		return 1
	fi
	touch "$dir/install/.done"
}
gtest_arg() { # COMPILERS: the CMake argument that names their GoogleTest
	echo "-DGTest_DIR=$(dirname "$(find "$(gtest_dir "$1")/install" -name GTestConfig.cmake | head -1)")"
}
gtest_ready() { # COMPILERS: whether their GoogleTest was built; says why not
	[ -f "$(gtest_dir "$1")/install/.done" ] && return 0
	echo "GoogleTest for $1 could not be built: its log is $(gtest_dir "$1").log" >&2
	return 1
}
gtest_compilers=()
for name in "${chosen[@]}"; do
	compilers=$(compilers_of_stage "$name")
	[ -z "$compilers" ] || gtest_compilers+=("$compilers")
done
if [ ${#gtest_compilers[@]} -gt 0 ]; then
	began=$SECONDS pids=()
	mapfile -t gtest_compilers < <(printf '%s\n' "${gtest_compilers[@]}" | sort -u)
	for compilers in "${gtest_compilers[@]}"; do
		gtest_build "$compilers" &
		pids+=($!)
	done
	# A failure is named here and fails each stage that needs it.
	for i in "${!pids[@]}"; do wait "${pids[$i]}" || gtest_ready "${gtest_compilers[$i]}"; done
	echo "GoogleTest for ${gtest_compilers[*]}: $((SECONDS - began)) s"
fi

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
	run_tests "$dir" "${ctest_args[@]}"
}
run_tests() { # DIR CTEST-ARGS...: a built folder's tests
	(cd "$1" && ctest -j "$jobs" --output-on-failure --timeout 300 "${@:2}")
}

# The project's own sources, outside the build folders.
sources() { # PATTERN...
	local names=() pattern
	for pattern in "$@"; do names+=(-o -name "$pattern"); done
	(cd "$PLUMA_ROOT" && find . -path ./build -prune -o -path ./.git -prune \
		-o -type f \( -false "${names[@]}" \) -print0)
}
lint_scripts() {
	(cd "$PLUMA_ROOT" && { sources '*.sh' && printf '%s\0' .ci/run tests/kernels/init tools/cpu-report-capture tests/standins/adb; } |
		xargs -0 shellcheck -x) &&
		echo "every shell script is clean under shellcheck"
}
stage shellcheck lint_scripts

format() {
	(cd "$PLUMA_ROOT" && sources '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror) &&
		echo "every C and C++ source is formatted"
}
stage clang-format format

stage readme "$PLUMA_ROOT/tests/scripts/check_readme.sh" "$PLUMA_ROOT"

host_suite() { # DIR CMAKE-ARGS...
	local dir=$1
	shift
	gtest_ready x86_64 || return 1
	build_and_test "$dir" -- "$(gtest_arg x86_64)" "$@"
}
stage host host_suite "$out/host"
stage host-debug host_suite "$out/debug" -DCMAKE_BUILD_TYPE=Debug

# suite NAME PROCESSOR CMAKE-ARGS...: one cross build's suite, run once for
# each processor qemu runs it as.
suite() {
	local name=$1 processor=$2 cpus first cpu dir=$out/$1 need jvm
	shift 2
	cpus=${processor_qemu[$processor]}
	[ "$cpus" = - ] && cpus=""
	first=${cpus%%+*}
	for need in ${processor_needs[$processor]}; do
		case $need in unpacked-jvm:*)
			jvm=$("$PLUMA_ROOT/scripts/unpacked-jvm.sh" "${need#*:}") || return 1
			set -- "$@" -DPLUMA_TARGET_JAVA_ROOT="$jvm"
			;;
		esac
	done
	gtest_ready "$name" || return 1
	build_and_test "$dir" -- -DPLUMA_JAVA=ON "$(gtest_arg "$name")" "$@" \
		${first:+-DPLUMA_QEMU_CPU="$first"} || return 1
	cpus=${cpus#"$first"}
	for cpu in ${cpus//+/ }; do
		echo "--- the same suite as $cpu"
		pluma_configure "$dir" -DPLUMA_QEMU_CPU="$cpu" && run_tests "$dir" || return 1
	done
}
for name in "${cross[@]}"; do
	stage "$name" suite "$name" "$name" -DCMAKE_TOOLCHAIN_FILE="$(toolchain_of "$name")"
done
for name in "${processor_names[@]}"; do
	stage "clang-$name" suite "clang-$name" "$name" -DCMAKE_TOOLCHAIN_FILE="$(clang_toolchain_of "$name")"
done

app_build() {
	local toolchains=() name
	for name in "${cross[@]}"; do toolchains+=("$(toolchain_of "$name")"); done
	for name in "${processor_names[@]}"; do toolchains+=("$(clang_toolchain_of "$name")"); done
	bash "$PLUMA_ROOT/tests/scripts/check_subproject.sh" "$PLUMA_ROOT" "${toolchains[@]}"
}
# cpu-report's page of a shelf, in a real browser; its screenshot is
# build/lab-page.png.
lab_page() {
	local dir=$out/lab
	pluma_configure "$dir" -DPLUMA_TESTS=OFF -DPLUMA_JAVA=OFF -DPLUMA_INSTALL=OFF &&
		cmake --build "$dir" --target pluma_cpu_report -j "$jobs" >"$dir.log" 2>&1 &&
		/usr/bin/python3 "$PLUMA_ROOT/tests/browser/check_lab_page.py" "$dir/cpu-report" \
			"$PLUMA_ROOT/tests/fixtures" "$out/lab-page.png"
}
stage lab-page lab_page

stage app-subproject app_build

# The builds on real kernels under qemu-system (tests/kernels/run.sh).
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
	local host=$out/host fixtures=$PLUMA_ROOT/tests/fixtures status=0
	# The host build's programs, built here as the host stage builds them
	# if no stage before did.
	gtest_ready x86_64 && pluma_configure "$host" "$(gtest_arg x86_64)" && pluma_build "$host" || return 1
	memcheck_one "$host/cpu-report" /proc/cpuinfo /sys/devices/system/cpu/present \
		/sys/devices/system/cpu/possible || status=1
	memcheck_one "$host/cpu-report" --json "$fixtures/armv6-model-name.cpuinfo" \
		"$fixtures/cpus-0-3.list" "$fixtures/cpus-0-3.list" || status=1
	memcheck_one "$host/tests/syscall_probe" || status=1
	local suite
	for suite in "$host"/tests/*_test; do memcheck_one "$suite" || status=1; done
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
