# The Android host is tested against a real JVM, in an executable of its own built without the
# sanitizers: a JVM's signal handlers and its own memory management do not survive ASan's. It
# compiles the bridge's sources itself, so it links no sanitized library.
find_package(Java COMPONENTS Development QUIET)
find_package(JNI QUIET)
if(NOT JNI_FOUND AND Java_JAVAC_EXECUTABLE)
  # No JDK where CMake looks by default: try the one javac belongs to, for this test only.
  file(REAL_PATH ${Java_JAVAC_EXECUTABLE} APP_JAVAC)
  get_filename_component(JAVA_HOME ${APP_JAVAC} DIRECTORY)
  get_filename_component(JAVA_HOME ${JAVA_HOME} DIRECTORY)
  find_package(JNI QUIET COMPONENTS JVM)
  unset(JAVA_HOME)
endif()
if(Java_JAVAC_EXECUTABLE AND JNI_FOUND AND JAVA_JVM_LIBRARY)
  set(APP_JNI_CLASS_DIR ${CMAKE_BINARY_DIR}/tests/app/java-classes)
  set(APP_JAVA_DIR ${CMAKE_SOURCE_DIR}/tests/app/java)
  file(GLOB_RECURSE APP_JAVA_SOURCES CONFIGURE_DEPENDS ${APP_JAVA_DIR}/*.java)
  set(APP_JAVA_CLASSES)
  foreach(src ${APP_JAVA_SOURCES})
    file(RELATIVE_PATH rel ${APP_JAVA_DIR} ${src})
    string(REGEX REPLACE "\\.java$" ".class" rel ${rel})
    list(APPEND APP_JAVA_CLASSES ${APP_JNI_CLASS_DIR}/${rel})
  endforeach()
  add_custom_command(OUTPUT ${APP_JAVA_CLASSES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${APP_JNI_CLASS_DIR}
    COMMAND ${Java_JAVAC_EXECUTABLE} -d ${APP_JNI_CLASS_DIR} ${APP_JAVA_SOURCES}
    DEPENDS ${APP_JAVA_SOURCES}
    COMMENT "Compiling the Java test hosts"
    VERBATIM)
  add_custom_target(test_app_jni_classes DEPENDS ${APP_JAVA_CLASSES})

  add_executable(test_app_jni
    tests/app/jni/jni_host_test.cpp tests/app/jni/log_stub.cpp
    app/AppPlatform.cpp app/AppPlatformJni.cpp)
  target_include_directories(test_app_jni PRIVATE ${CMAKE_SOURCE_DIR} ${JNI_INCLUDE_DIRS})
  target_compile_definitions(test_app_jni PRIVATE
    TAVRO_HAVE_JNI=1 TAVRO_JNI_CLASS_DIR="${APP_JNI_CLASS_DIR}")
  target_compile_options(test_app_jni PRIVATE -fno-sanitize=all)
  target_link_options(test_app_jni PRIVATE -fno-sanitize=all)
  target_link_libraries(test_app_jni PRIVATE ${JAVA_JVM_LIBRARY} GTest::gtest GTest::gtest_main)
  get_filename_component(APP_JVM_DIR ${JAVA_JVM_LIBRARY} DIRECTORY)
  set_target_properties(test_app_jni PROPERTIES BUILD_RPATH ${APP_JVM_DIR})
  add_dependencies(test_app_jni test_app_jni_classes)
  # Building the app tests builds this one too, so ctest always finds it.
  add_dependencies(test_app test_app_jni)
  target_compile_definitions(test_app PRIVATE TAVRO_JNI_TEST_BUILT=1)
  gtest_discover_tests(test_app_jni DISCOVERY_TIMEOUT 60)
endif()
