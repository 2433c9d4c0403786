# Run by cpack after it has installed the files into its staging folder and
# before it packs them (CPACK_PRE_BUILD_SCRIPTS), so that the packages do not
# depend on the umask, the clock or the order in which the file system lists
# a folder:
# - every staged folder and file gets the mode rwxr-xr-x or rw-r--r--
#   (executable or not), whatever the umask was;
# - with SOURCE_DATE_EPOCH set, every staged file gets that time, which the
#   archives and the installer store;
# - the installer's script gets its lists of files to install and to remove
#   in sorted order (install-files.nsh, uninstall-files.nsh beside the staging
#   folder), which a folder taken whole (File /r) would not keep;
# - the Debian packages' ELF files lose the sections .comment and .note,
#   which say nothing at run time, as dh_strip removes them.
set(stage "${CPACK_TEMPORARY_DIRECTORY}")
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_CORVANE_OBJCOPY)
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${stage}/*")
  foreach(file IN LISTS files)
    if(IS_SYMLINK "${file}")
      continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      execute_process(COMMAND "${CPACK_CORVANE_OBJCOPY}" --remove-section=.comment --remove-section=.note "${file}"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()
endif()
execute_process(COMMAND chmod -R u+rwX,go=u-w "${stage}" COMMAND_ERROR_IS_FATAL ANY)
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND find "${stage}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
                  COMMAND_ERROR_IS_FATAL ANY)
endif()

if(CPACK_GENERATOR STREQUAL "NSIS")
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${stage}" "${stage}/*")
  list(SORT files)
  set(install "")
  set(uninstall "")
  set(folders "")
  set(current_folder "-")
  foreach(file IN LISTS files)
    get_filename_component(folder "${file}" DIRECTORY)
    string(REPLACE "/" "\\" windows_folder "${folder}")
    string(REPLACE "/" "\\" windows_file "${file}")
    if(NOT folder STREQUAL current_folder)
      if(folder STREQUAL "")
        string(APPEND install "  SetOutPath \"$INSTDIR\"\n")
      else()
        string(APPEND install "  SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
        # The folder and each folder above it, to be removed once empty.
        while(NOT folder STREQUAL "")
          list(APPEND folders "${folder}")
          get_filename_component(folder "${folder}" DIRECTORY)
        endwhile()
      endif()
      get_filename_component(current_folder "${file}" DIRECTORY)
    endif()
    string(APPEND install "  File \"${stage}/${file}\"\n")
    string(APPEND uninstall "  Delete \"$INSTDIR\\${windows_file}\"\n")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  list(REVERSE folders)
  foreach(folder IN LISTS folders)
    string(REPLACE "/" "\\" windows_folder "${folder}")
    string(APPEND uninstall "  RMDir \"$INSTDIR\\${windows_folder}\"\n")
  endforeach()
  file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/install-files.nsh" "${install}")
  file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/uninstall-files.nsh" "${uninstall}")
endif()
