# SPDX-License-Identifier: Apache-2.0
# 32-bit ARM (armeabi-v7a; the product build) with Debian's cross toolchain.
# The tests run under qemu-arm with the cross sysroot's libraries pinned, and
# MainActivity on Debian's armhf JVM (openjdk-17-jre-headless:armhf).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(PLUMA_TRIPLET arm-linux-gnueabihf)
set(PLUMA_LOADER ld-linux-armhf.so.3)
set(PLUMA_QEMU qemu-arm)
set(PLUMA_TARGET_JAVA /usr/lib/jvm/java-17-openjdk-armhf/bin/java)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
