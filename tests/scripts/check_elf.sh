#!/usr/bin/env bash
# check_elf.sh READELF LIBRARY EXPORTS_MAP COMPILE_COMMANDS|unfortified: the
# built shared library exports exactly the functions of its version script,
# binds its own calls of them to itself, needs no C++ runtime, is loadable by
# Android's linker and carries the hardening it was built with (fortification
# only where the build type asks for it: "unfortified" says it does not).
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
	"NEEDED: $(echo "$needed" | tr '\n' ' ')SONAME, no TEXTREL, RELRO+BIND_NOW, NX stack, stack protector, $fortified"
