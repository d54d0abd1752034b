# Finds the JDK by the rule of scripts/jdk.sh: its jni.h for the JNI entry,
# and javac and java for MainActivity.  Sets
# PLUMA_JNI_INCLUDE_DIRS, PLUMA_JAVAC and PLUMA_JAVA_EXE.
find_program(PLUMA_JAVAC javac)
if(NOT PLUMA_JAVAC)
  message(FATAL_ERROR "javac not found: install a JDK (Debian: openjdk-17-jdk-headless); "
    "it gives the JNI header where the compiler has no <jni.h> of its own, and builds MainActivity")
endif()
execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/jdk.sh
  OUTPUT_VARIABLE PLUMA_JDK_HOME OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT EXISTS ${PLUMA_JDK_HOME}/include/jni.h)
  message(FATAL_ERROR "no jni.h under ${PLUMA_JDK_HOME}/include: install a full JDK (Debian: openjdk-17-jdk-headless)")
endif()
set(PLUMA_JNI_INCLUDE_DIRS ${PLUMA_JDK_HOME}/include ${PLUMA_JDK_HOME}/include/linux)
set(PLUMA_JAVA_EXE ${PLUMA_JDK_HOME}/bin/java)
