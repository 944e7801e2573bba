# LoadActiveList needs the HTTP client in its run context, so this benchmark needs the HTTP build.
# It shares the synthetic Active List generator and the test support with the retrieval tests.
if(ORVANE_BUILD_HTTP AND ORVANE_BUILD_TESTS)
  add_executable(orvane_active_list_bench
    ActiveListBench.cpp
    ${PROJECT_SOURCE_DIR}/tests/elements/SyntheticElementSets.cpp)
  target_include_directories(orvane_active_list_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/elements)
  target_link_libraries(orvane_active_list_bench PRIVATE
    orvane_elements orvane_test_support benchmark::benchmark_main)
endif()
