# The program looks for the curl program in its own folder only, never on PATH, so that no other
# program of that name can be started in its place. On POSIX systems a symbolic link to the
# system's curl is put there, after every build and on install; on Windows the user copies
# curl.exe beside Orvane.exe.
#
# orvane_place_curl_beside(<target> [DESTINATION <folder>])
#   DESTINATION is the folder, relative to the install prefix, that target is installed to
#   (default: ORVANE_INSTALL_PROGRAMDIR).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/InstallLayout.cmake)

function(orvane_place_curl_beside target)
  cmake_parse_arguments(ARG "" "DESTINATION" "" ${ARGN})
  if(WIN32)
    return()
  endif()
  if(NOT ARG_DESTINATION)
    set(ARG_DESTINATION "${ORVANE_INSTALL_PROGRAMDIR}")
  endif()

  find_program(ORVANE_SYSTEM_CURL curl REQUIRED)

  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink "${ORVANE_SYSTEM_CURL}" "$<TARGET_FILE_DIR:${target}>/curl"
    COMMENT "Linking curl beside ${target}"
    VERBATIM)

  orvane_install_link("${ARG_DESTINATION}/curl" "${ORVANE_SYSTEM_CURL}")
endfunction()
