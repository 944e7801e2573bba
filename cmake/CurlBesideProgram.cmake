# The program looks for the curl program in its own folder only, never on PATH, so that no other
# program of that name can be started in its place. On POSIX systems a symbolic link to the
# system's curl is put there, after every build and on install; on Windows the user copies
# curl.exe beside Orvane.exe.
#
# orvane_place_curl_beside(<target> [DESTINATION <folder>])
#   DESTINATION is the folder, relative to the install prefix, that target is installed to
#   (default: CMAKE_INSTALL_BINDIR).
include_guard(GLOBAL)
include(GNUInstallDirs)

function(orvane_place_curl_beside target)
  cmake_parse_arguments(ARG "" "DESTINATION" "" ${ARGN})
  if(WIN32)
    return()
  endif()
  if(NOT ARG_DESTINATION)
    set(ARG_DESTINATION "${CMAKE_INSTALL_BINDIR}")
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
