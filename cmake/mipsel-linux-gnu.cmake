# SPDX-License-Identifier: Apache-2.0
# 32-bit MIPS (mips: MIPS32 release 1, o32, little-endian, as the NDK built
# it until r17) with Debian's mipsel cross toolchain, whose own baseline is
# MIPS32 release 2: the library is built for release 1, the tests link
# Debian's release 2 C library.  They run under qemu-mipsel (its 24Kf, a
# release 2 processor, runs both) with the cross sysroot's libraries pinned.
# MainActivity is not run: Debian's mipsel JVM needs the kernel's fix-up of
# unaligned accesses, which qemu-mipsel lacks (SIGBUS as it starts).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(PLUMA_TRIPLET mipsel-linux-gnu)
set(PLUMA_LOADER ld.so.1)
set(CMAKE_C_FLAGS_INIT "-march=mips32")
set(CMAKE_CXX_FLAGS_INIT "-march=mips32")
set(PLUMA_QEMU qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
