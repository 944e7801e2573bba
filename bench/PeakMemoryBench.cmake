# The hostile inputs' files and the real lists come from the test support, which exists only beside
# the tests; the group file is read by the service, which needs the HTTP build; the peak is read
# from Linux's /proc.
if(ORVANE_BUILD_HTTP AND ORVANE_BUILD_TESTS AND NOT WIN32)
  add_executable(orvane_peak_memory_bench PeakMemoryBench.cpp)
  target_link_libraries(orvane_peak_memory_bench PRIVATE
    orvane_archive orvane_service orvane_test_support)
endif()
