# SPDX-License-Identifier: Apache-2.0
# 32-bit x86 (x86) with Debian's cross toolchain.  The tests run natively on
# an x86-64 host through the cross sysroot's own loader; qemu-i386 runs them
# on other x86 processors, and MainActivity runs on Debian's i386 JVM
# (openjdk-17-jre-headless:i386).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PLUMA_TRIPLET i686-linux-gnu)
set(PLUMA_LOADER ld-linux.so.2)
set(PLUMA_QEMU qemu-i386)
set(PLUMA_TARGET_JAVA /usr/lib/jvm/java-17-openjdk-i386/bin/java)
set(PLUMA_RUNS_NATIVELY ON)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
