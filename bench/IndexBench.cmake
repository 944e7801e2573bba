# The index benchmark's Active List comes from the test support, which exists only beside the tests.
if(ORVANE_BUILD_TESTS)
  add_executable(orvane_index_bench IndexBench.cpp)
  target_link_libraries(orvane_index_bench PRIVATE
    orvane_elements orvane_test_support benchmark::benchmark_main)
endif()
