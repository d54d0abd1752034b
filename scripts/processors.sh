# shellcheck shell=bash
# SPDX-License-Identifier: Apache-2.0
# Sourced by the test command and the kernel stage: the table of processors
# the builds are for.  Expects PLUMA_ROOT.

# The processors, one a line, each fact of its builds said once: its name
# (GoogleTest's folder, the name of its GCC stage but on this machine's own
# processor, whose GCC stage is "host", and of its clang stage
# "clang-NAME"), the GNU triplet of its GCC toolchain file
# (cmake/TRIPLET.cmake; - for this machine's own compilers), the target of
# its clang toolchain file (cmake/clang-TARGET.cmake), the processors qemu
# runs its suite as, joined by "+" (- for qemu's own choice), and what its
# stages need beyond the base: its cross compilers and its JVM, installed
# (NAME-jvm) or unpacked (unpacked-jvm:ARCH, by scripts/unpacked-jvm.sh);
# none where its toolchain file names none.
processors=(
	"arm|arm-linux-gnueabihf|armv7a-linux-gnueabihf|-|arm-g++ arm-jvm"
	"armel|arm-linux-gnueabi|armv5te-linux-gnueabi|arm926+arm1176|armel-g++ unpacked-jvm:armel"
	"aarch64|aarch64-linux-gnu|aarch64-linux-gnu|-|aarch64-g++ aarch64-jvm"
	"i686|i686-linux-gnu|i686-linux-gnu|-|i686-g++ i686-jvm"
	"x86_64|-|x86_64-linux-gnu|-|"
	"mips|mipsel-linux-gnu|mipsel-linux-gnu|-|mips-g++"
	"mips64|mipsisa64r6el-linux-gnuabi64|mipsisa64r6el-linux-gnuabi64|-|mips64-g++"
	"riscv64|riscv64-linux-gnu|riscv64-linux-gnu|-|riscv64-g++ unpacked-jvm:riscv64"
)
# The table read once: processor_names in its order, and per name its
# triplet, clang target, qemu processors and needs.
processor_names=()
declare -A processor_triplet processor_clang processor_qemu processor_needs
for entry in "${processors[@]}"; do
	IFS='|' read -r name triplet clang qemu needs <<<"$entry"
	processor_names+=("$name")
	processor_triplet[$name]=$triplet processor_clang[$name]=$clang
	# shellcheck disable=SC2034 # for the scripts that source this
	processor_qemu[$name]=$qemu processor_needs[$name]=$needs
done
unset entry name triplet clang qemu needs
# The GCC toolchain file of a processor (none for this machine's own).
toolchain_of() {
	[ "${processor_triplet[$1]}" = - ] || echo "$PLUMA_ROOT/cmake/${processor_triplet[$1]}.cmake"
}
clang_toolchain_of() { echo "$PLUMA_ROOT/cmake/clang-${processor_clang[$1]}.cmake"; }
