# SPDX-License-Identifier: Apache-2.0
# 64-bit ARM (arm64-v8a) with Debian's cross toolchain.  The tests run under
# qemu-aarch64 with the cross sysroot's libraries pinned, and MainActivity on
# Debian's arm64 JVM (openjdk-17-jre-headless:arm64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PLUMA_TRIPLET aarch64-linux-gnu)
set(PLUMA_LOADER ld-linux-aarch64.so.1)
set(PLUMA_QEMU qemu-aarch64)
set(PLUMA_TARGET_JAVA /usr/lib/jvm/java-17-openjdk-arm64/bin/java)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
