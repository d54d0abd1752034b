# SPDX-License-Identifier: Apache-2.0
# clang and lld 19, the LLVM of the NDK r28, for the target PLUMA_CLANG_TARGET;
# included by the clang toolchain files.  lld links every target whatever
# linker flags the user sets: the configuration file clang-lld.cfg, a
# mandatory argument of the compiler, makes it clang's default linker, as it
# is the NDK's clang's.
set(CMAKE_C_COMPILER clang-19 --config=${CMAKE_CURRENT_LIST_DIR}/clang-lld.cfg)
set(CMAKE_CXX_COMPILER clang++-19 --config=${CMAKE_CURRENT_LIST_DIR}/clang-lld.cfg)
set(CMAKE_C_COMPILER_TARGET ${PLUMA_CLANG_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${PLUMA_CLANG_TARGET})
set(CMAKE_AR /usr/bin/llvm-ar-19 CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB /usr/bin/llvm-ranlib-19 CACHE FILEPATH "Archive indexer")
