#!/usr/bin/env bash
# check_jvm_report.sh JAVA CLASSES LIBDIR EXPECTED: MainActivity, run in a real
# JVM against the built library, prints byte for byte the report that the
# library's own queries call for.
set -u
java=$1 classes=$2 libdir=$3 expected_tool=$4
dir=$(mktemp -d) && trap 'rm -rf "$dir"' EXIT

"$expected_tool" >"$dir/expected" || { echo "FAIL: $expected_tool failed"; exit 1; }
"$java" -Xshare:auto -Djava.library.path="$libdir" -cp "$classes" \
	com.brelk.plumatorine.MainActivity >"$dir/actual" || { echo "FAIL: the JVM failed"; exit 1; }
if ! cmp -s "$dir/expected" "$dir/actual"; then
	echo "FAIL: the JVM's report differs from the queries' answers"
	diff <(od -c "$dir/expected") <(od -c "$dir/actual")
	exit 1
fi
case $(uname -m) in
x86_64)
	sed -n '2p;8p' "$dir/actual" | tr '\n' ' ' | grep -qx '__x86_64__ ANDROID_CPU_FAMILY_X86 ' ||
		{ echo "FAIL: an x86-64 build must report __x86_64__ and ANDROID_CPU_FAMILY_X86"; cat "$dir/actual"; exit 1; }
	;;
esac
cat "$dir/actual"
echo "(the JVM's report matches the queries, $(wc -c <"$dir/actual") bytes with the newline)"
