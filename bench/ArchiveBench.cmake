# Its element lines come from the test support, which exists only beside the tests; the archives
# are read and synced with POSIX calls.
if(ORVANE_BUILD_TESTS AND NOT WIN32)
  add_executable(orvane_archive_bench ArchiveBench.cpp)
  target_link_libraries(orvane_archive_bench PRIVATE
    orvane_archive orvane_test_support benchmark::benchmark)
endif()
