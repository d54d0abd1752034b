# SPDX-License-Identifier: Apache-2.0
# The mipsel-linux-gnu build with clang and lld 19 in place of GCC.
set(PLUMA_CLANG_TARGET mipsel-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/mipsel-linux-gnu.cmake)
