#!/usr/bin/env bash
# check_elf.sh READELF LIBRARY [COMPILE_COMMANDS]: the built shared library
# exports exactly its five functions, needs no C++ runtime, is loadable by
# Android's linker and carries the hardening it was built with.
set -u
readelf=$1 so=$2 commands=${3:-}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

exported=$("$readelf" -W --dyn-syms "$so" |
	awk '$7 != "UND" && $7 != "Ndx" && ($5 == "GLOBAL" || $5 == "WEAK") { sub(/@.*/, "", $8); print $4, $8 }' | sort)
expected=$(printf 'FUNC %s\n' Java_com_brelk_plumatorine_MainActivity_getCPUFeatures \
	_Z9getTargetv android_getCpuCount android_getCpuFamily android_getCpuFeatures | sort)
[ "$exported" = "$expected" ] || fail "exported symbols differ:
$(diff <(echo "$expected") <(echo "$exported"))"

dynamic=$("$readelf" -W -d "$so")
needed=$(echo "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for lib in $needed; do
	case $lib in
	# glibc's loader is part of the C library: ARM's stack guard lives there.
	libc.so.* | libpthread.so.* | libdl.so.* | ld-linux*.so.*) ;;
	*) fail "needs $lib (only the C library is allowed)" ;;
	esac
done
echo "$dynamic" | grep -q '(SONAME).*\[libplumatorinetest.so\]' || fail "SONAME is not libplumatorinetest.so"
echo "$dynamic" | grep -q 'TEXTREL' && fail "has text relocations"
echo "$dynamic" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' || fail "not linked with BIND_NOW"

segments=$("$readelf" -W -l "$so")
echo "$segments" | grep -q GNU_RELRO || fail "no RELRO segment"
echo "$segments" | grep -E 'GNU_STACK' | grep -q 'RWE' && fail "executable stack"
echo "$segments" | grep -q GNU_STACK || fail "no GNU_STACK header (stack would be executable)"

"$readelf" -W --dyn-syms "$so" | grep -Eq 'UND +__stack_chk_(fail|guard)' ||
	fail "not built with a stack protector"
if [ -n "$commands" ]; then
	for source in cpu/text_scan.cpp cpu/cpu_state.cpp jni/jni_entry.cpp; do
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
echo "$so: five exports, NEEDED: $(echo $needed), SONAME, no TEXTREL, RELRO+BIND_NOW, NX stack, stack protector"
