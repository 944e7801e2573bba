# Where an installed Orvane lives under the install prefix. The program looks for curl in its own
# folder only, and under /usr the bin folder's curl is the system's own file, so the program gets a
# folder of its own with the curl link beside it, and the bin folder holds a link to the program.
include_guard(DIRECTORY)
include(GNUInstallDirs)

set(ORVANE_INSTALL_PROGRAMDIR "lib/orvane")

# orvane_install_link(<link> <target>)
#   On install, a symbolic link at <link> to <target>, each an absolute path or one relative to the
#   install prefix. The link holds the path relative to its own folder, so that it stays right in a
#   tree that is unpacked or mounted elsewhere, and Debian wants such links within /usr.
function(orvane_install_link link target)
  install(CODE "
    set(orvane_link \"${link}\")
    set(orvane_target \"${target}\")
    foreach(orvane_path orvane_link orvane_target)
      if(NOT IS_ABSOLUTE \"\${\${orvane_path}}\")
        set(\${orvane_path} \"\${CMAKE_INSTALL_PREFIX}/\${\${orvane_path}}\")
      endif()
    endforeach()
    get_filename_component(orvane_folder \"\${orvane_link}\" DIRECTORY)
    file(RELATIVE_PATH orvane_relative \"\${orvane_folder}\" \"\${orvane_target}\")
    message(STATUS \"Installing: \$ENV{DESTDIR}\${orvane_link} -> \${orvane_relative}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${orvane_folder}\")
    file(CREATE_LINK \"\${orvane_relative}\" \"\$ENV{DESTDIR}\${orvane_link}\" SYMBOLIC)
  ")
endfunction()
