# SPDX-License-Identifier: Apache-2.0
# The x86-64 host build with clang and lld 19 in place of GCC.
set(PLUMA_CLANG_TARGET x86_64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/clang-19.cmake)
