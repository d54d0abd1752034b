#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_elf.sh READELF LIBRARY EXPORTS_MAP COMPILE_COMMANDS|unfortified [ABI]:
# the built shared library exports exactly the functions of its version
# script, binds its own calls of them to itself, names no library but the C
# library and its loader, imports nothing but the C library functions listed
# below, runs no code of its own at load time, has unwind tables for its
# exports, is loadable by Android's linker (16 KiB segment alignment on the
# 64-bit ABIs and mips), stays small once stripped, carries the hardening it
# was built with (fortification only where the build type asks for it:
# "unfortified" says it does not), and has its ABI's machine and, for the
# 32-bit ARM, MIPS and RISC-V ABIs, that ABI's instruction set and calling
# convention.  READELF is GNU's or LLVM's readelf (the NDK ships only
# llvm-readelf); every parse that finds nothing fails.  LLVM's strip, or the
# strip beside READELF, measures the size; LLVM's objdump, or the one beside
# READELF, reads the code.
set -u
readelf=$1 so=$2 map=$3 commands=$4 abi=${5:-}
# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"

# What the library may import, by name: a new import is a deliberate change
# made here.  glibc's names and bionic's (Android's C library) where they
# differ; every function it must find in bionic exists there from API 21 on.
# The weak references at the end need nothing: where the process has no
# such symbol, they are null.
allowed_imports=(
	# The kernel's own calls: the three files' openat, read and close, and
	# the signal mask.
	syscall
	# The scans and the report.
	memchr memmem memcpy __aeabi_memcpy strlen
	# errno, kept across the first query: glibc's and bionic's accessors.
	__errno_location __errno
	# The first real-time signal the C library leaves to applications
	# (SIGRTMIN); bionic has it from API 21 (a C library that cancels
	# threads has its reserved signals blocked too, and needs it not).
	__libc_current_sigrtmin
	# What the kernel tells the process of its processor: armeabi's swap
	# chooses LDREX/STREX by it (bionic from API 18).
	getauxval
	# The stack protector (the guard is a variable on ARM and arm64 glibc).
	__stack_chk_fail __stack_chk_guard
	# The start files' and ARM unwinder's own, from libgcc, linked in.  The
	# NDK's crtbegin_so defines atexit() and (API 23 on) pthread_atfork()
	# for the library, which call __cxa_atexit and __register_atfork.
	__cxa_finalize abort __gnu_Unwind_Find_exidx __cxa_atexit __register_atfork
	# Weak references of the start files, and of libgcc's ARM unwinder to
	# the C++ runtime (the NDK's unwinder makes none).
	_ITM_deregisterTMCloneTable _ITM_registerTMCloneTable __gmon_start__
	__cxa_begin_cleanup __cxa_call_unexpected __cxa_type_match
)

# The names of the version script's global block; C++ ones as written there.
expected=$(sed -n '/global:/,/local:/p' "$map" |
	sed -n 's/^[[:space:]]*"\{0,1\}\([^";:{}[:space:]][^";{}]*\)"\{0,1\};[[:space:]]*$/\1/p' | sort)
[ -n "$expected" ] || die "no exported names in $map"
dynsyms=$("$readelf" -W -C --dyn-syms "$so")
[ -n "$(echo "$dynsyms" | awk '$1 ~ /^[0-9]+:$/')" ] || die "$readelf listed no dynamic symbols"
exported=$(echo "$dynsyms" |
	awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") { sub(/@.*/, "", $8); print $4, $8 }' | sort)
want=$(echo "$expected" | sed 's/^/FUNC /' | sort)
[ "$exported" = "$want" ] || fail "exported symbols differ from $map:
$(diff <(echo "$want") <(echo "$exported"))"

imports=$(echo "$dynsyms" | awk '$1 ~ /^[0-9]+:$/ && $7 == "UND" && $8 != "" { sub(/@.*/, "", $8); print $8 }' | sort -u)
[ -n "$imports" ] || fail "$readelf listed no imports"
for name in $imports; do
	case " ${allowed_imports[*]} " in *" $name "*) ;; *) fail "imports $name, which is not in the list of allowed imports" ;; esac
done

relocations=$("$readelf" -W -C -r "$so")
while read -r name; do
	echo "$relocations" | grep -qF " $name" && fail "its own call of $name goes through a relocation"
done <<<"$expected"

dynamic=$("$readelf" -W -d "$so")
needed=$(echo "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "$readelf listed no needed library (the C library at least)"
for lib in $needed; do
	case $lib in
	# glibc's loader is part of the C library: ARM's stack guard lives there.
	# An NDK build names bionic's unversioned libc.so and libdl.so.
	libc.so.* | libpthread.so.* | libdl.so.* | ld-linux*.so.* | ld.so.1 | libc.so | libdl.so) ;;
	*) fail "needs $lib (only the C library and its loader are allowed)" ;;
	esac
done

# Nothing of its own runs at load time: the one .init_array entry there may
# be is the toolchain's start files' own (glibc's); an NDK build has no
# .init_array at all.
sections=$("$readelf" -W -S "$so")
echo "$sections" | grep -q ' \.text ' || die "$readelf listed no sections"
class=$("$readelf" -h "$so" | sed -n 's/^ *Class: *//p')
case $class in ELF32) pointer=4 ;; ELF64) pointer=8 ;; *) die "unknown ELF class \"$class\"" ;; esac
# Name, type, address, offset, size: the size is the fourth field after it.
init_size=$(echo "$sections" | awk '{ for (i = 1; i < NF; i++) if ($i == ".init_array") print $(i + 4) }')
if [ -n "$init_size" ] && [ $((16#$init_size)) -gt $pointer ]; then
	fail ".init_array holds $((16#$init_size / pointer)) entries (code at load time)"
fi

# Unwind tables: a caller's exception or a cancellation passes through.
machine=$("$readelf" -h "$so" | sed -n 's/^ *Machine: *//p')
if [ "$machine" = ARM ]; then
	# An index entry covers the code from its address to the next entry's.
	# GNU prints an entry as "0xADDR <name>: ...", LLVM as a block with
	# "FunctionAddress: 0xADDR" and "Model: ..." lines.
	index=$("$readelf" -W -u "$so" | awk '
		/^0x[0-9a-f]+ </ { print $1, (/cantunwind/ ? "cantunwind" : "unwinds"); next }
		$1 == "FunctionAddress:" { address = $2 }
		$1 == "Model:" && address != "" {
			print address, ($2 == "CantUnwind" ? "cantunwind" : "unwinds"); address = "" }')
	[ -n "$index" ] || fail "$readelf listed no ARM unwind index entries"
	while read -r name; do
		hex=$(echo "$dynsyms" | awk -v n="$name" '{ sub(/@.*/, "", $8) } $8 == n { print $2 }' | head -1)
		[ -n "$hex" ] || continue
		address=$((0x$hex & ~1)) covered=""
		while read -r start status; do
			[ $((start)) -le "$address" ] && covered=$status
		done <<<"$index"
		[ "$covered" = unwinds ] || fail "the unwind index does not cover $name (${covered:-no entry})"
	done <<<"$expected"
else
	echo "$sections" | grep -q ' \.eh_frame ' || fail "no .eh_frame"
fi
unwind=$([ "$machine" = ARM ] && echo "ARM unwind index over the exports" || echo ".eh_frame")

# Only its own processor's code, tables and detection procedure (where the
# ABI is named), and none that only the tools call (the x86 flags line is
# cpu-report's): named in the symbol table, which an unstripped build has.
symbols=$("$readelf" -W -C -s "$so" | awk '$1 ~ /^[0-9]+:$/ { print $8 }')
[ -n "$symbols" ] || fail "$readelf listed no symbols"
arm_code=(armFeaturesFromCpuinfo findInfoField textHasWord detectWithCpuinfo answersFromCpuinfo)
x86_code=(readX86Features x86FeaturesFromCpuid)
code=(x86FeaturesFromFlags) tables=()
case $abi in
"") ;;
armeabi | armeabi-v7a) code+=(detectFromLists answersFromLists "${x86_code[@]}") tables=(kX86FeatureNames kCpuidLeaf1EcxFeatures) ;;
x86 | x86_64) code+=("${arm_code[@]}") tables=(kArmFeatureNames) ;;
*) code+=("${arm_code[@]}" "${x86_code[@]}") tables=(kArmFeatureNames kX86FeatureNames kCpuidLeaf1EcxFeatures) ;;
esac
for name in "${code[@]}"; do
	echo "$symbols" | grep -q "plumatorine::$name(" && fail "holds $name, which this build never runs"
done
for name in "${tables[@]}"; do
	echo "$symbols" | grep -qx "plumatorine::$name" && fail "holds the table $name, which this build never reads"
done

# Each ABI's rules over the header's flags (LLVM's readelf prints some in
# capitals): on 32-bit ARM the EABI version and float convention, and the
# architecture in the build attributes.
abi_note=""
flags=$("$readelf" -h "$so" | sed -n 's/^ *Flags: *\(0x[0-9a-fA-F]*\).*/\1/p')
case $abi in
armeabi | armeabi-v7a)
	attributes=$("$readelf" -A "$so")
	arch=$(echo "$attributes" | sed -n 's/^ *Tag_CPU_arch: *//p; s/^ *Description: ARM \(v[0-9].*\)/\1/p' | head -1)
	want_float=0x400 want_arch=v7 float_name=hard
	[ "$abi" = armeabi ] && want_float=0x200 want_arch=v5TE float_name=soft
	[ -n "$flags" ] || fail "$readelf showed no header flags"
	[ $((flags & 0xff000000)) -eq $((0x05000000)) ] || fail "not EABI version 5 (flags $flags)"
	[ $((flags & 0x600)) -eq $((want_float)) ] || fail "not the $float_name-float ABI of $abi (flags $flags)"
	[ "$arch" = "$want_arch" ] || fail "Tag_CPU_arch is ${arch:-not shown}, $abi is $want_arch"
	abi_note=", $abi: EABI5, $float_name float, $want_arch"
	;;
mips)
	# o32 in the header's flags; MIPS32 release 1 code: Debian's start
	# files, built for release 2, mark the whole file release 2, so the
	# code itself must hold no instruction that release 2 added.
	[ "$class" = ELF32 ] || fail "$abi is ELF32, not $class"
	[ $((flags & 0xf000)) -eq $((0x1000)) ] || fail "not the o32 ABI (flags $flags)"
	objdump=$(command -v llvm-objdump-19 || command -v "${readelf%readelf}objdump")
	release2=$("$objdump" -d --no-show-raw-insn "$so" | awk '
		$2 ~ /^(ext|ins|seb|seh|wsbh|rotr|rotrv|di|ei|rdhwr|synci|mfhc1|mthc1|ehb|jalr\.hb|jr\.hb|rdpgpr|wrpgpr)$/ { print $2 }' |
		sort -u | tr '\n' ' ')
	[ -z "$release2" ] || fail "holds instructions of MIPS32 release 2: $release2"
	abi_note=", $abi: o32, MIPS32 release 1 code"
	;;
mips64)
	[ "$class" = ELF64 ] || fail "$abi is ELF64 (n64), not $class"
	[ $((flags & 0xf0000000)) -eq $((0xa0000000)) ] || fail "not MIPS64 release 6 (flags $flags)"
	[ $((flags & 0x400)) -ne 0 ] || fail "not the IEEE 754-2008 NaN of release 6 (flags $flags)"
	abi_note=", $abi: n64, MIPS64 release 6, NaN 2008"
	;;
riscv64)
	[ "$class" = ELF64 ] || fail "$abi is ELF64, not $class"
	[ $((flags & 0x6)) -eq $((0x4)) ] || fail "not the double-float ABI lp64d (flags $flags)"
	abi_note=", $abi: lp64d"
	;;
esac
# Each ABI's machine.
case $abi in
armeabi | armeabi-v7a) want_machine=ARM ;;
arm64-v8a) want_machine=AArch64 ;;
x86) want_machine="Intel 80386" ;;
x86_64) want_machine="Advanced Micro Devices X86-64" ;;
mips | mips64) want_machine="MIPS R3000" ;;
riscv64) want_machine=RISC-V ;;
*) want_machine=$machine ;;
esac
[ "$machine" = "$want_machine" ] || fail "machine \"$machine\", not $abi's \"$want_machine\""

echo "$dynamic" | grep -q '(SONAME).*\[libplumatorinetest.so\]' || fail "SONAME is not libplumatorinetest.so"
echo "$dynamic" | grep -q 'TEXTREL' && fail "has text relocations"
echo "$dynamic" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' || fail "not linked with BIND_NOW"

segments=$("$readelf" -W -l "$so")
smallest=$(echo "$segments" | awk '$1 == "LOAD" { print $NF }' | while read -r a; do
	echo $((a))
done | sort -n | head -1)
[ -n "$smallest" ] || fail "$readelf listed no PT_LOAD segment"
if { [ "$class" = ELF64 ] || [ "$abi" = mips ]; } && [ "${smallest:-0}" -lt 16384 ]; then
	fail "a PT_LOAD is aligned to $smallest bytes: 16 KB-page devices refuse it"
fi
# LLVM's strip reads every processor's files; else the one beside readelf.
strip=$(command -v llvm-strip-19 || command -v llvm-strip || command -v "${readelf%readelf}strip")
stripped=$(mktemp) && trap 'rm -f "$stripped"' EXIT
"$strip" -o "$stripped" "$so" || fail "cannot strip with $strip"
size=$(stat -c %s "$stripped")
[ "$size" -le 24576 ] || fail "stripped, it is $size bytes, over 24 KiB"
echo "$segments" | grep -q GNU_RELRO || fail "no RELRO segment"
echo "$segments" | grep -E 'GNU_STACK' | grep -q 'RWE' && fail "executable stack"
echo "$segments" | grep -q GNU_STACK || fail "no GNU_STACK header (stack would be executable)"

echo "$dynsyms" | grep -Eq 'UND +__stack_chk_(fail|guard)' ||
	fail "not built with a stack protector"
fortified="not fortified (build type)"
if [ "$commands" != unfortified ]; then
	fortified="fortified"
	for source in cpu/kernel_file.cpp cpu/queries.cpp jni/jni_entry.cpp; do
		line=$(grep -F "\"command\"" "$commands" | grep -F "$source" | head -1)
		[ -n "$line" ] || fail "$source is not in $commands"
		case $line in
		*-D_FORTIFY_SOURCE=2*-O[123s]* | *-O[123s]*-D_FORTIFY_SOURCE=2*) ;;
		*) fail "$source not built with _FORTIFY_SOURCE=2 and optimisation" ;;
		esac
		case $line in *-fstack-protector-strong*) ;; *) fail "$source lacks -fstack-protector-strong" ;; esac
	done
fi

if [ "$failures" -ne 0 ]; then
	echo "$failures check(s) failed for $so (read with $readelf)"
	exit 1
fi
echo "$so ($(basename "$readelf")): exports $(echo "$expected" | wc -l) as $(basename "$map") lists," \
	"own calls bound to itself, imports $(echo "$imports" | wc -l) allowed names," \
	"NEEDED: $(echo "$needed" | tr '\n' ' ')SONAME, no TEXTREL, RELRO+BIND_NOW, NX stack, stack protector, $fortified," \
	"nothing run at load, $unwind, none of ${code[*]} ${tables[*]}, PT_LOAD aligned to $smallest, $size bytes stripped$abi_note"
