# The program looks for the curl program in its own folder only, never on PATH, so that no other
# program of that name can be started in its place. On POSIX systems a symbolic link to the
# system's curl is put there, after every build and on install. On Windows the curl.exe built with
# the libcurl the program links (scripts/windows-toolchain.sh) is copied there when there is one;
# otherwise the user copies a curl.exe beside Orvane.exe.
#
# orvane_place_curl_beside(<target> [DESTINATION <folder>])
#   DESTINATION is the folder, relative to the install prefix, that target is installed to
#   (default: ORVANE_INSTALL_PROGRAMDIR).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/InstallLayout.cmake)

function(orvane_place_curl_beside target)
  cmake_parse_arguments(ARG "" "DESTINATION" "" ${ARGN})
  if(NOT ARG_DESTINATION)
    set(ARG_DESTINATION "${ORVANE_INSTALL_PROGRAMDIR}")
  endif()
  if(WIN32)
    # CURL_DIR is <prefix>/lib/cmake/CURL.
    find_program(ORVANE_WINDOWS_CURL curl.exe PATHS "${CURL_DIR}/../../../bin" NO_DEFAULT_PATH)
    if(ORVANE_WINDOWS_CURL)
      add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${ORVANE_WINDOWS_CURL}" "$<TARGET_FILE_DIR:${target}>"
        COMMENT "Copying curl.exe beside ${target}"
        VERBATIM)
      install(PROGRAMS "${ORVANE_WINDOWS_CURL}" DESTINATION "${ARG_DESTINATION}")
    endif()
    return()
  endif()

  find_program(ORVANE_SYSTEM_CURL curl REQUIRED)

  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink "${ORVANE_SYSTEM_CURL}" "$<TARGET_FILE_DIR:${target}>/curl"
    COMMENT "Linking curl beside ${target}"
    VERBATIM)

  orvane_install_link("${ARG_DESTINATION}/curl" "${ORVANE_SYSTEM_CURL}")
endfunction()
