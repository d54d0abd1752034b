# SPDX-License-Identifier: Apache-2.0
# 64-bit MIPS (mips64: MIPS64 release 6, n64, little-endian, as the NDK built
# it until r17) with Debian's release 6 cross toolchain; Debian's own mips64el
# port is release 2, whose code a release 6 processor does not run.  The
# tests run under qemu-mips64el as an I6400 (release 6) with the cross
# sysroot's libraries pinned.  Debian has no release 6 JVM: MainActivity is
# not run (build with -DPLUMA_JAVA=OFF).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(PLUMA_TRIPLET mipsisa64r6el-linux-gnuabi64)
set(PLUMA_LOADER ld-linux-mipsn8.so.1)
set(PLUMA_LOADER_DIR lib64)
set(CMAKE_C_FLAGS_INIT "-march=mips64r6")
set(CMAKE_CXX_FLAGS_INIT "-march=mips64r6")
set(PLUMA_QEMU qemu-mips64el -cpu I6400)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
