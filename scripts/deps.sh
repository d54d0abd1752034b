# Sourced by the other scripts: makes sure the named tools are on the machine.
# As root it installs what is missing with apt-get; otherwise it stops with a
# message naming the Debian packages to install.

# Each requirement: a test to run, and the Debian package that satisfies it.
pluma_requirement() {
	case $1 in
	cmake) echo "command -v cmake|cmake" ;;
	ninja) echo "command -v ninja|ninja-build" ;;
	g++) echo "command -v g++|g++" ;;
	jdk) echo "command -v javac && test -f \"\$(dirname \"\$(dirname \"\$(readlink -f \"\$(command -v javac)\")\")\")/include/jni.h\"|openjdk-17-jdk-headless" ;;
	gtest) echo "test -f /usr/src/googletest/CMakeLists.txt|googletest" ;;
	strace) echo "command -v strace|strace" ;;
	valgrind) echo "command -v valgrind|valgrind" ;;
	clang) echo "command -v clang++ && command -v clang|clang" ;;
	clang-rt) echo "test -f \"\$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null)\"|libclang-rt-dev" ;;
	arm-g++) echo "command -v arm-linux-gnueabihf-g++|g++-arm-linux-gnueabihf" ;;
	qemu-arm) echo "command -v qemu-arm|qemu-user" ;;
	clang-format) echo "command -v clang-format|clang-format" ;;
	benchmark) echo "test -f /usr/include/benchmark/benchmark.h|libbenchmark-dev" ;;
	*) echo "pluma_requirement: unknown $1" >&2; return 1 ;;
	esac
}

pluma_require() {
	local missing=() name entry
	for name in "$@"; do
		entry=$(pluma_requirement "$name") || return 1
		bash -c "${entry%%|*}" >/dev/null 2>&1 || missing+=("${entry##*|}")
	done
	[ ${#missing[@]} -eq 0 ] && return 0
	if [ "$EUID" -ne 0 ] || ! command -v apt-get >/dev/null; then
		echo "Missing Debian packages: ${missing[*]}" >&2
		echo "Install them (as root: apt-get install ${missing[*]}) and run this again." >&2
		exit 1
	fi
	echo "Installing ${missing[*]} with apt-get"
	export DEBIAN_FRONTEND=noninteractive
	apt-get update -q >/dev/null && apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null ||
		{ echo "apt-get could not install: ${missing[*]}" >&2; exit 1; }
	for name in "$@"; do
		entry=$(pluma_requirement "$name")
		bash -c "${entry%%|*}" >/dev/null 2>&1 ||
			{ echo "still missing after install: ${entry##*|}" >&2; exit 1; }
	done
}

# pluma_configure DIR [CMAKE ARGS...]: configure a build folder with Ninja.
pluma_configure() {
	local dir=$1
	shift
	cmake -S "$PLUMA_ROOT" -B "$dir" -G Ninja -Wno-dev "$@" >"$dir.configure.log" 2>&1 ||
		{ cat "$dir.configure.log"; echo "cmake failed for $dir" >&2; return 1; }
}
