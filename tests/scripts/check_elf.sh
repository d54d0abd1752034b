#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_elf.sh READELF LIBRARY EXPORTS_MAP COMPILE_COMMANDS|unfortified: the
# built shared library exports exactly the functions of its version script,
# binds its own calls of them to itself, names no library but the C library
# and its loader, imports no allocator, runs no code of its own at load time,
# has unwind tables for its exports, is loadable by Android's linker (16 KiB
# segment alignment on the 64-bit ABIs), stays small once stripped, and
# carries the hardening it was built with (fortification only where the build
# type asks for it: "unfortified" says it does not).  READELF is a GNU or LLVM
# readelf; LLVM's strip, or the strip beside READELF, measures the size.
set -u
readelf=$1 so=$2 map=$3 commands=$4
failures=0
fail() {
	echo "FAIL: $*"
	failures=$((failures + 1))
}

# The names of the version script's global block; C++ ones as written there.
expected=$(sed -n '/global:/,/local:/p' "$map" |
	sed -n 's/^[[:space:]]*"\{0,1\}\([^";:{}[:space:]][^";{}]*\)"\{0,1\};[[:space:]]*$/\1/p' | sort)
[ -n "$expected" ] || fail "no exported names in $map"
dynsyms=$("$readelf" -W -C --dyn-syms "$so")
exported=$(echo "$dynsyms" |
	awk '$7 != "UND" && $7 != "Ndx" && ($5 == "GLOBAL" || $5 == "WEAK") { sub(/@.*/, "", $8); print $4, $8 }' | sort)
want=$(echo "$expected" | sed 's/^/FUNC /' | sort)
[ "$exported" = "$want" ] || fail "exported symbols differ from $map:
$(diff <(echo "$want") <(echo "$exported"))"

relocations=$("$readelf" -W -C -r "$so")
while read -r name; do
	echo "$relocations" | grep -qF " $name" && fail "its own call of $name goes through a relocation"
done <<<"$expected"

dynamic=$("$readelf" -W -d "$so")
needed=$(echo "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for lib in $needed; do
	case $lib in
	# glibc's loader is part of the C library: ARM's stack guard lives there.
	# An NDK build names bionic's unversioned libc.so and libdl.so.
	libc.so.* | libpthread.so.* | libdl.so.* | ld-linux*.so.* | libc.so | libdl.so) ;;
	*) fail "needs $lib (only the C library and its loader are allowed)" ;;
	esac
done
for name in malloc calloc realloc free getauxval __getauxval; do
	echo "$dynsyms" | grep -Eq "UND +$name(@|\$)" && fail "imports $name"
done

# Nothing of its own runs at load time: the one .init_array entry there may
# be is the toolchain's start files' own.
sections=$("$readelf" -W -S "$so")
class=$("$readelf" -h "$so" | sed -n 's/^ *Class: *//p')
pointer=4
[ "$class" = ELF64 ] && pointer=8
# Name, type, address, offset, size: the size is the fourth field after it.
init_size=$(echo "$sections" | awk '{ for (i = 1; i < NF; i++) if ($i == ".init_array") print $(i + 4) }')
[ $((16#${init_size:-0})) -le $pointer ] ||
	fail ".init_array holds $((16#$init_size / pointer)) entries (code at load time)"

# Unwind tables: a caller's exception or a cancellation passes through.
machine=$("$readelf" -h "$so" | sed -n 's/^ *Machine: *//p')
if [ "$machine" = ARM ]; then
	# An index entry covers the code from its address to the next entry's.
	index=$("$readelf" -W -u "$so" | awk '/^0x[0-9a-f]+ </ {
		print $1, (/cantunwind/ ? "cantunwind" : "unwinds") }')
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
echo "$dynamic" | grep -q '(SONAME).*\[libplumatorinetest.so\]' || fail "SONAME is not libplumatorinetest.so"
echo "$dynamic" | grep -q 'TEXTREL' && fail "has text relocations"
echo "$dynamic" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' || fail "not linked with BIND_NOW"

segments=$("$readelf" -W -l "$so")
smallest=$(echo "$segments" | awk '$1 == "LOAD" { print $NF }' | sort -u | while read -r a; do
	echo $((a))
done | sort -n | head -1)
if [ "$class" = ELF64 ] && [ "${smallest:-0}" -lt 16384 ]; then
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
	for source in cpu/text_scan.cpp cpu/queries.cpp jni/jni_entry.cpp; do
		line=$(grep -F "\"command\"" "$commands" | grep -F "$source" | head -1)
		case $line in
		*-D_FORTIFY_SOURCE=2*-O[123s]* | *-O[123s]*-D_FORTIFY_SOURCE=2*) ;;
		*) fail "$source not built with _FORTIFY_SOURCE=2 and optimisation" ;;
		esac
		case $line in *-fstack-protector-strong*) ;; *) fail "$source lacks -fstack-protector-strong" ;; esac
	done
fi

if [ $failures -ne 0 ]; then
	echo "$failures check(s) failed for $so"
	exit 1
fi
echo "$so: exports $(echo "$expected" | wc -l) as $(basename "$map") lists, own calls bound to itself," \
	"NEEDED: $(echo "$needed" | tr '\n' ' ')SONAME, no TEXTREL, RELRO+BIND_NOW, NX stack, stack protector, $fortified," \
	"no allocator, nothing run at load, $unwind, PT_LOAD aligned to $smallest, $size bytes stripped"
