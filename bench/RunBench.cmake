# The program as a user runs it against the test servers, so only where both are built.
find_package(ZLIB REQUIRED)
if(ORVANE_BUILD_TESTS AND ORVANE_BUILD_APP AND NOT WIN32)
  add_executable(orvane_run_bench RunBench.cpp)
  target_link_libraries(orvane_run_bench PRIVATE orvane_service orvane_test_servers ZLIB::ZLIB)
  target_compile_definitions(orvane_run_bench PRIVATE ORVANE_PROGRAM="$<TARGET_FILE:Orvane>")
  add_dependencies(orvane_run_bench Orvane)
endif()
