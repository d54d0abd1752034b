# SPDX-License-Identifier: Apache-2.0
# The i686-linux-gnu build with clang and lld 19 in place of GCC.
set(PLUMA_CLANG_TARGET i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/i686-linux-gnu.cmake)
