# SPDX-License-Identifier: Apache-2.0
# clang and lld 19, the LLVM of the NDK r28, for the target PLUMA_CLANG_TARGET;
# included by the clang toolchain files.
set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET ${PLUMA_CLANG_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${PLUMA_CLANG_TARGET})
set(CMAKE_AR /usr/bin/llvm-ar-19 CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB /usr/bin/llvm-ranlib-19 CACHE FILEPATH "Archive indexer")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT -fuse-ld=lld)
endforeach()
