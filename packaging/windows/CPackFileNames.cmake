# Read by cpack for each generator it runs: the installer is talmiro-<version>-setup.exe, the
# archives keep the name CPack gives them, talmiro-<version>-win64.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-setup")
endif()
