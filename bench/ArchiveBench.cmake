# The run context holds the libcurl client, so the archive benchmark needs the HTTP build.
if(ORVANE_BUILD_HTTP)
  add_executable(orvane_archive_bench ArchiveBench.cpp)
  target_link_libraries(orvane_archive_bench PRIVATE orvane_archive benchmark::benchmark_main)
endif()
