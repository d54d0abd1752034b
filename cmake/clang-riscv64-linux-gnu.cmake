# SPDX-License-Identifier: Apache-2.0
# The riscv64-linux-gnu build with clang and lld 19 in place of GCC.
set(PLUMA_CLANG_TARGET riscv64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/riscv64-linux-gnu.cmake)
