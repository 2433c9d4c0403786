# Read by cpack for each generator: the installer is named
# Corvane-VERSION-setup.exe, the portable archive Corvane-VERSION-win32.zip.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-setup")
endif()
