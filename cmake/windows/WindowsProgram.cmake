# orvane_make_windows_program(<target>)
# What a Windows executable of the program carries besides its code: the application manifest (the
# themed common controls, no elevation, per-monitor DPI awareness) and, with a static Qt, the
# offscreen platform, which an unattended run without a desktop needs. Does nothing on other systems.
include_guard(GLOBAL)

function(orvane_make_windows_program target)
  if(NOT WIN32)
    return()
  endif()
  set(folder ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  if(MSVC)
    # The linker merges it into the manifest it writes itself.
    target_sources(${target} PRIVATE ${folder}/Orvane.manifest)
  else()
    target_sources(${target} PRIVATE ${folder}/Manifest.rc)
  endif()

  # A static Qt links only its default platform, the windows one.
  get_target_property(qt_type Qt6::Core TYPE)
  if(qt_type STREQUAL "STATIC_LIBRARY")
    qt_import_plugins(${target} INCLUDE Qt6::QOffscreenIntegrationPlugin)
  endif()
endfunction()
