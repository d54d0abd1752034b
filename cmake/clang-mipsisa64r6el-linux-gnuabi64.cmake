# SPDX-License-Identifier: Apache-2.0
# The mipsisa64r6el-linux-gnuabi64 build with clang and lld 19 in place of
# GCC.
set(PLUMA_CLANG_TARGET mipsisa64r6el-linux-gnuabi64)
include(${CMAKE_CURRENT_LIST_DIR}/mipsisa64r6el-linux-gnuabi64.cmake)
