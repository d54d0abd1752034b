# SPDX-License-Identifier: Apache-2.0
# The armeabi build (ARMv5TE, soft float) over musl in place of glibc, for
# the machines whose kernels provide no user helpers, where a Debian armel
# process, whose glibc calls them, cannot run: musl chooses at run time and
# needs none from ARMv6K on.  Debian's armel GCC compiles and links through
# musl's own specs file (musl-dev's musl-gcc.specs, its paths moved to where
# Debian's musl and musl-dev for armel are unpacked: PLUMA_MUSL_ROOT/specs).
# musl has no C++ library beside it: C++ code may use none, and is linked
# by the C driver.  Builds only; tests/kernels/run.sh runs the programs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(PLUMA_TRIPLET arm-linux-gnueabi)
set(PLUMA_MUSL_ROOT "" CACHE PATH "Where musl and musl-dev for armel are unpacked, with their specs file")
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PLUMA_MUSL_ROOT)
if(NOT EXISTS "${PLUMA_MUSL_ROOT}/specs")
  message(FATAL_ERROR "no musl specs file in PLUMA_MUSL_ROOT (\"${PLUMA_MUSL_ROOT}\")")
endif()
set(CMAKE_C_COMPILER ${PLUMA_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PLUMA_TRIPLET}-g++)
set(pluma_musl_flags "-march=armv5te -mfloat-abi=soft -specs=${PLUMA_MUSL_ROOT}/specs")
set(CMAKE_C_FLAGS_INIT "${pluma_musl_flags}")
set(CMAKE_CXX_FLAGS_INIT "${pluma_musl_flags}")
set(CMAKE_CXX_LINK_EXECUTABLE
  "<CMAKE_C_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
set(CMAKE_FIND_ROOT_PATH ${PLUMA_MUSL_ROOT})
# Where the build's binaries find their loader and C library, for the kernel
# stage's images.
set(PLUMA_TARGET_LOADER ${PLUMA_MUSL_ROOT}/lib/ld-musl-arm.so.1 CACHE INTERNAL "")
set(PLUMA_TARGET_LIBS ${PLUMA_MUSL_ROOT}/lib/arm-linux-musleabi CACHE INTERNAL "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
