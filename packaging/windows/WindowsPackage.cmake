# Installing Talmiro on Windows: the programs, README.txt and the licence (when the project has
# one) side by side in one folder. In the build directory of the cross build,
#   cpack -G ZIP    makes talmiro-<version>-win64.zip, whose folder talmiro-<version>-win64
#                   holds them;
#   cpack -G NSIS   makes talmiro-<version>-setup.exe, an installer (with makensis, Debian
#                   package nsis) into Program Files\Talmiro or a folder the user chooses, with
#                   a Start-menu entry for the desktop program and an uninstaller. It installs
#                   silently with /S, into another folder with /D=<folder> (last, unquoted).
# Included by packaging/CMakeLists.txt before CPack, in Windows builds only.

set(programs talmiro-cli)
if(TARGET talmiro)
  list(PREPEND programs talmiro)
endif()
install(TARGETS ${programs} RUNTIME DESTINATION .)

# Text files for Notepad: line ends CR LF, the name ending in .txt. Made again when the source
# changes.
function(talmiro_install_windows_text source name)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  # Written as it is (file(GENERATE) would take "$<" for an expression), and replaced only
  # when it changed.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}.new "${text}")
  file(COPY_FILE ${CMAKE_CURRENT_BINARY_DIR}/${name}.new ${CMAKE_CURRENT_BINARY_DIR}/${name}
    ONLY_IF_DIFFERENT)
  file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}.new)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name} DESTINATION .)
endfunction()

talmiro_install_windows_text(${PROJECT_SOURCE_DIR}/README.md README.txt)

set(licence "")
foreach(name IN ITEMS LICENSE LICENSE.txt LICENSE.md COPYING COPYING.txt)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${name})
    set(licence ${PROJECT_SOURCE_DIR}/${name})
    break()
  endif()
endforeach()
if(licence)
  talmiro_install_windows_text(${licence} LICENSE.txt)
  set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
else()
  # Without it the installer would show CPack's placeholder licence.
  set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
endif()

set(CPACK_GENERATOR ZIP NSIS)
# The values below reach the installer's script as they are written here, backslashes, quotes
# and dollars included.
set(CPACK_VERBATIM_VARIABLES ON)
# Names per generator: talmiro-<version>-win64.zip, talmiro-<version>-setup.exe.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackFileNames.cmake)

set(CPACK_PACKAGE_INSTALL_DIRECTORY Talmiro)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Talmiro)
# The installer's title, and the Start-menu folder.
set(CPACK_NSIS_PACKAGE_NAME Talmiro)
set(CPACK_NSIS_DISPLAY_NAME "Talmiro ${PROJECT_VERSION}")
# A 64-bit program: into "Program Files", not "Program Files (x86)".
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLE makensis)
# A 64-bit installer like the programs it installs: makensis makes 32-bit ones unless told, and
# a Wine without its 32-bit half (Debian's wine64 alone) cannot run those.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# Installing again proposes the folder the program was installed in, which the installer keeps
# in the registry under the vendor's key (for every user, where an administrator installs).
string(APPEND CPACK_NSIS_DEFINES "
  InstallDirRegKey HKLM \"Software\\Talmiro\\Talmiro\" \"\"")
# The folder page's text in two short lines of its own: the system's dialog font is not the
# same everywhere, and the installer's one long text, wrapped to the width of its box, ran past
# the page's right edge under Wine.
string(APPEND CPACK_NSIS_DEFINES "\n" [=[
  !define MUI_DIRECTORYPAGE_TEXT_TOP "Setup will install Talmiro in the folder below.$\r$\n\
To choose another folder, click Browse. Click Next to continue."]=])
set(CPACK_NSIS_MUI_ICON ${TALMIRO_WINDOWS_ICON})
set(CPACK_NSIS_MUI_UNIICON ${TALMIRO_WINDOWS_ICON})
# A new version replaces an older one: its uninstaller runs first, silently, where it is, and is
# removed after it, so that no uninstaller of the older version is left in its folder when the
# new one goes into another. (CPack's own way runs it before the folder is chosen and leaves it.)
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS [=[
  ReadRegStr $R0 SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall\Talmiro" "UninstallString"
  StrCmp $R0 "" talmiroNoOlderVersion
  StrCpy $R1 $R0 1
  StrCmp $R1 '"' 0 +2
    StrCpy $R0 $R0 -1 1
  StrCpy $R1 $R0 -14
  ExecWait '"$R0" /S _?=$R1'
  Delete "$R0"
  StrCmp $R1 $INSTDIR +2
    RMDir "$R1"
  SetOutPath "$INSTDIR"
  talmiroNoOlderVersion:
]=])
# The programs are at the top of the installation folder, not in bin\.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
# The Start menu gets the desktop program; a command-line program started from there would
# only flash a console window, so a build without the desktop program gets no entry but the
# uninstaller's. Windows' list of installed programs shows the desktop program's icon, or the
# uninstaller's, which is the same.
if(TARGET talmiro)
  # The entry starts the program in the user's Documents folder, near where logs are kept, so
  # that the first Browse and the list's Open dialog open there: CreateShortCut takes the
  # output folder as the folder to start in, here written for whichever user starts it.
  set(CPACK_NSIS_CREATE_ICONS_EXTRA [=[
  StrCpy $OUTDIR "%USERPROFILE%\Documents"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Talmiro.lnk" "$INSTDIR\talmiro.exe"
  SetOutPath "$INSTDIR"
]=])
  set(CPACK_NSIS_DELETE_ICONS_EXTRA [=[
  Delete "$SMPROGRAMS\$MUI_TEMP\Talmiro.lnk"
]=])
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN talmiro.exe)
  set(CPACK_NSIS_INSTALLED_ICON_NAME talmiro.exe)
else()
  set(CPACK_NSIS_INSTALLED_ICON_NAME Uninstall.exe)
endif()
