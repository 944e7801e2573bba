# orvane_add_version_resource(<target> [DESCRIPTION <text>])
# Gives a Windows executable a version resource whose "FileVersion" is the project version, the
# string the program shows in its caption. Does nothing on other systems.
if(WIN32)
  # The resource compiler is enabled where this file is included: languages cannot be enabled
  # inside a function.
  enable_language(RC)
endif()

function(orvane_add_version_resource target)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DESCRIPTION" "" ${ARGN})
  set(ORVANE_RC_TARGET ${target})
  # The numeric fields have four parts; a version given with fewer has zeros for the rest.
  set(ORVANE_RC_NUMBERS "")
  foreach(part MAJOR MINOR PATCH TWEAK)
    set(number "${PROJECT_VERSION_${part}}")
    if(number STREQUAL "")
      set(number 0)
    endif()
    list(APPEND ORVANE_RC_NUMBERS ${number})
  endforeach()
  list(JOIN ORVANE_RC_NUMBERS "," ORVANE_RC_NUMBERS)
  set(ORVANE_RC_DESCRIPTION "${ARG_DESCRIPTION}")
  if(NOT ORVANE_RC_DESCRIPTION)
    set(ORVANE_RC_DESCRIPTION "${target}")
  endif()
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/platform/version.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
endfunction()
