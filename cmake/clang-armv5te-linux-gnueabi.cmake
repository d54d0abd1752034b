# SPDX-License-Identifier: Apache-2.0
# The arm-linux-gnueabi build with clang and lld 19 in place of GCC.
set(PLUMA_CLANG_TARGET armv5te-linux-gnueabi)
include(${CMAKE_CURRENT_LIST_DIR}/arm-linux-gnueabi.cmake)
