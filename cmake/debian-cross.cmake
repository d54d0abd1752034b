# SPDX-License-Identifier: Apache-2.0
# The part every Debian cross toolchain file shares.  Expects PLUMA_TRIPLET
# (the GNU triplet of the cross toolchain), PLUMA_QEMU and PLUMA_LOADER (the
# name of the sysroot's dynamic loader, in its folder PLUMA_LOADER_DIR, by
# default lib); PLUMA_RUNS_NATIVELY, where set,
# runs the binaries on this machine without an emulator.  With
# PLUMA_CLANG_TARGET set, clang and lld 19 compile and link for that target
# over the same sysroot; otherwise the GNU cross compilers do.
#
# The cross sysroot's libraries are pinned for every test binary: once
# Debian's own packages of the same processor are installed (a foreign JVM
# brings its libc6), the sysroot's loader would otherwise find that other C
# library through /etc/ld.so.cache.
set(CMAKE_LIBRARY_ARCHITECTURE ${PLUMA_TRIPLET})
if(PLUMA_CLANG_TARGET)
  include(${CMAKE_CURRENT_LIST_DIR}/clang-19.cmake)
else()
  set(CMAKE_C_COMPILER ${PLUMA_TRIPLET}-gcc)
  set(CMAKE_CXX_COMPILER ${PLUMA_TRIPLET}-g++)
endif()
set(PLUMA_SYSROOT /usr/${PLUMA_TRIPLET})
# Where the processor's JVM finds its libraries under qemu: the system's own
# multiarch folders, unless the JVM is one that scripts/unpacked-jvm.sh
# unpacks with its libraries (PLUMA_UNPACKED_JVM: the Debian architecture,
# and the JVM's folder under usr/lib/jvm).
if(PLUMA_UNPACKED_JVM)
  list(GET PLUMA_UNPACKED_JVM 0 pluma_jvm_arch)
  list(GET PLUMA_UNPACKED_JVM 1 pluma_jvm_folder)
  set(PLUMA_TARGET_JAVA_ROOT "" CACHE PATH
    "Where Debian's ${pluma_jvm_arch} JVM and its libraries are unpacked: the folder scripts/unpacked-jvm.sh ${pluma_jvm_arch} prints")
  set(PLUMA_TARGET_JAVA_LIBS ${PLUMA_TARGET_JAVA_ROOT})
  set(PLUMA_TARGET_JAVA ${PLUMA_TARGET_JAVA_ROOT}/usr/lib/jvm/${pluma_jvm_folder}/bin/java)
else()
  set(PLUMA_TARGET_JAVA_LIBS /)
endif()
set(CMAKE_FIND_ROOT_PATH ${PLUMA_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Runs a binary of this processor under qemu with the sysroot's libraries;
# arguments for qemu may follow (-cpu MODEL).
set(PLUMA_QEMU_RUN ${PLUMA_QEMU} -L ${PLUMA_SYSROOT} -E LD_LIBRARY_PATH=${PLUMA_SYSROOT}/lib)
# The tests run each binary through the sysroot's own loader (PLUMA_LOADER),
# named as the program: natively where PLUMA_RUNS_NATIVELY is set, else under
# qemu with "-L /", which turns its path translation off (by default it
# translates every absolute path under /etc/qemu-binfmt/PROCESSOR, holding a
# lock that a fork in a multi-threaded program may leave held in the child,
# which then hangs).
if(NOT PLUMA_LOADER_DIR)
  set(PLUMA_LOADER_DIR lib)
endif()
set(pluma_loader_run ${PLUMA_SYSROOT}/${PLUMA_LOADER_DIR}/${PLUMA_LOADER} --library-path ${PLUMA_SYSROOT}/lib)
# The same loader and libraries for what runs the build's binaries elsewhere
# (the kernel stage's images).
set(PLUMA_TARGET_LOADER ${PLUMA_SYSROOT}/${PLUMA_LOADER_DIR}/${PLUMA_LOADER} CACHE INTERNAL "")
set(PLUMA_TARGET_LIBS ${PLUMA_SYSROOT}/lib CACHE INTERNAL "")
if(PLUMA_RUNS_NATIVELY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${pluma_loader_run})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PLUMA_QEMU} -L / ${pluma_loader_run})
endif()
