# The portable registry store, on every system but Windows.
if(NOT WIN32)
  orvane_add_test(orvane_registry_store_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/RegistryStoreTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/RegistryExportFileTests.cpp
    LIBS orvane_platform)

  # The settings that scripts/regedit-roundtrip.sh exchanges with Wine's regedit.
  add_executable(orvane_regedit_fixture ${CMAKE_CURRENT_LIST_DIR}/RegeditFixture.cpp)
  target_link_libraries(orvane_regedit_fixture PRIVATE orvane_platform orvane_test_support)
endif()
