# The portable registry store, on every system but Windows.
if(NOT WIN32)
  orvane_add_test(orvane_registry_store_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/RegistryStoreTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/RegistryExportFileTests.cpp
    LIBS orvane_platform)
endif()
