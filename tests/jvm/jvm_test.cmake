# The Android share bridge against a real Java virtual machine, where a JDK is installed: the
# bridge and a native test entry are built as a library that a small Java program loads, with
# stand-ins for Android's classes under their real names on its class path.
find_package(Java 17 COMPONENTS Development)
if(Java_FOUND)
  # jni.h of the JDK whose javac was found; the library needs no libjvm, the JVM loads it.
  get_filename_component(jdk_home ${Java_JAVAC_EXECUTABLE} REALPATH)
  get_filename_component(jdk_home ${jdk_home} DIRECTORY)
  get_filename_component(jdk_home ${jdk_home} DIRECTORY)
  find_path(QM_JNI_INCLUDE jni.h PATHS ${jdk_home}/include NO_DEFAULT_PATH)
endif()
if(NOT Java_FOUND OR NOT QM_JNI_INCLUDE)
  message(STATUS "No JDK: the JVM share bridge test is not built")
  return()
endif()
set(JNI_INCLUDE_DIRS ${QM_JNI_INCLUDE} ${QM_JNI_INCLUDE}/linux)

set(jvm_dir ${CMAKE_CURRENT_SOURCE_DIR}/jvm)
add_library(qm_share_jni SHARED ${jvm_dir}/native/share_native.cpp
                                ${PROJECT_SOURCE_DIR}/backends/android/jni_share_bridge.cpp)
target_include_directories(qm_share_jni PRIVATE ${PROJECT_SOURCE_DIR} ${JNI_INCLUDE_DIRS})
target_link_libraries(qm_share_jni PRIVATE qm_app)

# Two class folders: all classes, and the same without android.content.Intent.
file(GLOB_RECURSE java_srcs CONFIGURE_DEPENDS ${jvm_dir}/java/*.java)
set(classes ${CMAKE_CURRENT_BINARY_DIR}/jvm/classes)
set(classes_no_intent ${CMAKE_CURRENT_BINARY_DIR}/jvm/classes-no-intent)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/jvm/classes.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${classes} ${classes_no_intent}
  COMMAND ${Java_JAVAC_EXECUTABLE} -Xlint:all -Werror -d ${classes} ${java_srcs}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${classes} ${classes_no_intent}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${classes_no_intent}/android/content
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/jvm/classes.stamp
  DEPENDS ${java_srcs}
  COMMENT "Compiling the JVM share test")
add_custom_target(qm_share_jni_classes ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/jvm/classes.stamp)
add_dependencies(qm_share_jni qm_share_jni_classes)

# Under the sanitizers the JVM must load their runtimes first, and keeps its own SIGSEGV
# handling (it uses the signal for safepoints and null checks); its own allocations are no
# business of LeakSanitizer's.
set(jvm_env "")
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=address")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE asan_rt OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
                  OUTPUT_VARIABLE ubsan_rt OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(jvm_env "LD_PRELOAD=${asan_rt}:${ubsan_rt}"
      "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:use_sigaltstack=0")
endif()

foreach(run "ShareBridgeTest;${classes}" "MissingClassTest;${classes_no_intent}")
  list(GET run 0 main)
  list(GET run 1 path)
  add_test(NAME Jvm.${main}
           COMMAND ${CMAKE_COMMAND} -E env ${jvm_env}
                   ${Java_JAVA_EXECUTABLE} -Xcheck:jni -cp ${path} test.${main}
                   $<TARGET_FILE:qm_share_jni>)
  # Checked JNI reports an unchecked exception or a growing count of local references as a
  # warning, without failing the program.
  set_tests_properties(Jvm.${main} PROPERTIES TIMEOUT 60
                       FAIL_REGULAR_EXPRESSION "WARNING|FATAL|FAILED|ERROR: AddressSanitizer")
endforeach()
