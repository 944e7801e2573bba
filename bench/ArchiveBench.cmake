# The run context holds the libcurl client, so the archive benchmark needs the HTTP build; its
# element lines come from the test support, which exists only beside the tests.
if(ORVANE_BUILD_HTTP AND ORVANE_BUILD_TESTS)
  add_executable(orvane_archive_bench ArchiveBench.cpp)
  target_link_libraries(orvane_archive_bench PRIVATE
    orvane_archive orvane_test_support benchmark::benchmark)
endif()
