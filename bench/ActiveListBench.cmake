# LoadActiveList needs the HTTP client in its run context, so this benchmark needs the HTTP build.
# Its synthetic Active List comes from the test support, which exists only beside the tests.
if(ORVANE_BUILD_HTTP AND ORVANE_BUILD_TESTS)
  add_executable(orvane_active_list_bench ActiveListBench.cpp)
  target_link_libraries(orvane_active_list_bench PRIVATE
    orvane_service orvane_test_support benchmark::benchmark_main)
endif()
