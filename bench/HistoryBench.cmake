# The history view's figures: its histories come from the test support, which exists only beside
# the tests, and drawing needs the window's chart.
if(ORVANE_BUILD_TESTS AND ORVANE_BUILD_APP)
  add_executable(orvane_history_bench HistoryBench.cpp)
  target_link_libraries(orvane_history_bench PRIVATE
    orvane_window orvane_history_test_support benchmark::benchmark)
endif()
