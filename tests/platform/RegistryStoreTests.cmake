# The portable registry store (every system but Windows) and what the settings tests share with it:
# a temporary registry folder and children forked to save at the same time or without root rights.
if(NOT WIN32)
  add_library(orvane_registry_test_support STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ForkedChild.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegistryTestFolder.cpp)
  target_include_directories(orvane_registry_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(orvane_registry_test_support PUBLIC orvane_test_support orvane_platform)

  orvane_add_test(orvane_registry_store_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/RegistryStoreTests.cpp
    LIBS orvane_registry_test_support)
endif()
