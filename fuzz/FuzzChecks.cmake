# The checks of the fuzz targets (FuzzTargets.h), for the fuzz targets and for the tests that run
# them over their seeds.
if(NOT TARGET orvane_fuzz_checks)
  add_library(orvane_fuzz_checks STATIC
    ${CMAKE_CURRENT_LIST_DIR}/CommaTextFuzzTarget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ElementAnswerFuzzTarget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OmmCsvFuzzTarget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TleTextFuzzTarget.cpp)
  # The portable registry store's file exists only on systems without a registry.
  if(NOT WIN32)
    target_sources(orvane_fuzz_checks PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RegeditFileFuzzTarget.cpp)
  endif()
  target_include_directories(orvane_fuzz_checks PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(orvane_fuzz_checks PUBLIC orvane_elements orvane_utils orvane_platform)
endif()
