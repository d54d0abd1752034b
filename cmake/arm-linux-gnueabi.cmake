# SPDX-License-Identifier: Apache-2.0
# 32-bit ARM for ARMv5TE and ARMv6 processors (armeabi: ARMv5TE, soft float)
# with Debian's armel cross toolchain.  The tests run under qemu-arm as an
# ARMv5TE processor (PLUMA_QEMU_CPU, default arm926; arm1176 is an ARMv6),
# with the cross sysroot's libraries pinned, and MainActivity on Debian's
# armel JVM, unpacked by scripts/unpacked-jvm.sh armel (PLUMA_TARGET_JAVA_ROOT).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(PLUMA_TRIPLET arm-linux-gnueabi)
set(PLUMA_LOADER ld-linux.so.3)
set(CMAKE_C_FLAGS_INIT "-march=armv5te -mfloat-abi=soft")
set(CMAKE_CXX_FLAGS_INIT "-march=armv5te -mfloat-abi=soft")
set(PLUMA_QEMU_CPU arm926 CACHE STRING "The processor qemu-arm runs the tests as")
set(PLUMA_QEMU qemu-arm -cpu ${PLUMA_QEMU_CPU})
set(PLUMA_UNPACKED_JVM armel java-17-openjdk-armel)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
