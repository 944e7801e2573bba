# A small program the process tests start: it exits with a chosen code, outlives a time-out or
# records the arguments or the environment it was given.
add_executable(orvane_test_child ChildProgram.cpp)

set(ORVANE_PLATFORM_TEST_SOURCES FileLockTests.cpp FilesTests.cpp ProcessTests.cpp Utf16Tests.cpp)
if(NOT WIN32)
  list(APPEND ORVANE_PLATFORM_TEST_SOURCES FilesPosixTests.cpp UserLocalePosixTests.cpp)
  list(APPEND ORVANE_PLATFORM_TEST_SOURCES DefaultDataFolderPosixTests.cpp)
endif()

orvane_add_test(orvane_platform_tests
  SOURCES ${ORVANE_PLATFORM_TEST_SOURCES}
  LIBS orvane_platform)
target_compile_definitions(orvane_platform_tests PRIVATE
  ORVANE_TEST_CHILD="$<TARGET_FILE:orvane_test_child>")
add_dependencies(orvane_platform_tests orvane_test_child)
