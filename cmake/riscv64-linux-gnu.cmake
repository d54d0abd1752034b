# SPDX-License-Identifier: Apache-2.0
# 64-bit RISC-V (riscv64: RVA22 with vectors, as the NDK builds it from r27)
# with Debian's cross toolchain, whose own baseline is rv64gc.  The tests run
# under qemu-riscv64 as a processor with the extensions the build uses, with
# the cross sysroot's libraries pinned, and MainActivity on Debian 13's
# riscv64 JVM (Debian 12 has no riscv64 port), unpacked by
# scripts/unpacked-jvm.sh riscv64 (PLUMA_TARGET_JAVA_ROOT).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(PLUMA_TRIPLET riscv64-linux-gnu)
set(PLUMA_LOADER ld-linux-riscv64-lp64d.so.1)
set(CMAKE_C_FLAGS_INIT "-march=rv64gcv_zba_zbb_zbs")
set(CMAKE_CXX_FLAGS_INIT "-march=rv64gcv_zba_zbb_zbs")
set(PLUMA_QEMU qemu-riscv64 -cpu rv64,v=true,vext_spec=v1.0,vlen=128,zba=true,zbb=true,zbs=true)
set(PLUMA_UNPACKED_JVM riscv64 java-21-openjdk-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
