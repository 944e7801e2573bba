# The program looks for the curl program in its own folder only, never on PATH, so that no other
# program of that name can be started in its place. On POSIX systems a symbolic link to the
# system's curl is put there, after every build and on install. On Windows the curl.exe built with
# the libcurl the program links (scripts/windows-toolchain.sh) is copied there when there is one;
# otherwise the user copies a curl.exe beside Orvane.exe.
#
# orvane_place_curl_beside(<target> [DESTINATION <folder>])
#   DESTINATION is the folder, relative to the install prefix, that target is installed to
#   (default: CMAKE_INSTALL_BINDIR).
include_guard(GLOBAL)
include(GNUInstallDirs)

function(orvane_place_curl_beside target)
  cmake_parse_arguments(ARG "" "DESTINATION" "" ${ARGN})
  if(NOT ARG_DESTINATION)
    set(ARG_DESTINATION "${CMAKE_INSTALL_BINDIR}")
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

  install(CODE "
    if(IS_ABSOLUTE \"${ARG_DESTINATION}\")
      set(orvane_curl_folder \"\$ENV{DESTDIR}${ARG_DESTINATION}\")
    else()
      set(orvane_curl_folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ARG_DESTINATION}\")
    endif()
    message(STATUS \"Installing: \${orvane_curl_folder}/curl -> ${ORVANE_SYSTEM_CURL}\")
    file(MAKE_DIRECTORY \"\${orvane_curl_folder}\")
    file(CREATE_LINK \"${ORVANE_SYSTEM_CURL}\" \"\${orvane_curl_folder}/curl\" SYMBOLIC)
  ")
endfunction()
