# shellcheck shell=bash
# The one rule for finding the JDK: the folder two levels above javac's real
# path (Debian's /usr/bin/javac is a chain of links into it).  No JAVA_HOME
# is needed.  Sourced, it defines pluma_jdk_home; run, it prints the folder.

# pluma_jdk_home: prints the JDK's folder, or fails when no javac is found.
pluma_jdk_home() {
	local javac
	javac=$(command -v javac) || return 1
	dirname "$(dirname "$(readlink -f "$javac")")"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
	pluma_jdk_home
fi
