# Its element lines come from the test support, which exists only beside the tests; the archives
# are read and synced with POSIX calls.
if(ORVANE_BUILD_TESTS AND NOT WIN32)
  add_library(orvane_bench_archive STATIC BenchArchive.cpp)
  target_include_directories(orvane_bench_archive PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(orvane_bench_archive PUBLIC orvane_elements orvane_test_support)

  add_executable(orvane_archive_bench ArchiveBench.cpp)
  target_link_libraries(orvane_archive_bench PRIVATE
    orvane_archive orvane_bench_archive benchmark::benchmark)

  # The program as a user runs it, so only where it is built.
  if(ORVANE_BUILD_APP)
    add_executable(orvane_program_bench ProgramBench.cpp)
    target_link_libraries(orvane_program_bench PRIVATE orvane_bench_archive)
    target_compile_definitions(orvane_program_bench PRIVATE ORVANE_PROGRAM="$<TARGET_FILE:Orvane>")
    add_dependencies(orvane_program_bench Orvane)
  endif()
endif()
