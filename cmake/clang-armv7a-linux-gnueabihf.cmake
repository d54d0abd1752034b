# SPDX-License-Identifier: Apache-2.0
# The arm-linux-gnueabihf build with clang and lld 19 in place of GCC.
set(PLUMA_CLANG_TARGET armv7a-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/arm-linux-gnueabihf.cmake)
