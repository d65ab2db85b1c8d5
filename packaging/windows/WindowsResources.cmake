# The resources of the Windows programs: their version, and for a window program its icon and
# application manifest. Included once, from the top CMakeLists.txt, in Windows builds:
#
#   talmiro_add_windows_resources(<target> GUI|CONSOLE [DESCRIPTION <text>])
#
# adds to <target> a generated resource script with a VERSIONINFO resource built from the
# project's version (CompanyName and ProductName "Talmiro", FileDescription, FileVersion,
# ProductVersion, InternalName, OriginalFilename). A GUI target also gets
#   - the program's icon as icon resource TALMIRO_ICON (1) from resource_ids.h, which the
#     target's own sources can include as "resource_ids.h";
#   - an application manifest (RT_MANIFEST 1) asking for the common controls version 6, the
#     user's own rights (asInvoker) and no DPI awareness;
#   - the GUI subsystem (WIN32_EXECUTABLE), so no console opens beside it.
# The description is plain text, without quotes.
#
# The icon, TALMIRO_WINDOWS_ICON, is drawn at build time from packaging/talmiro.svg in the sizes
# 16, 32, 48 and 256 pixels, with rsvg-convert (Debian package librsvg2-bin) and icotool
# (icoutils); target talmiro_icon makes it, and the installer uses it too.
include_guard(GLOBAL)

# The resource compiler is windres in the cross build; enabled here, at the top, so that every
# directory below knows it.
enable_language(RC)

set(TALMIRO_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TALMIRO_WINDOWS_ICON ${PROJECT_BINARY_DIR}/packaging/windows/talmiro.ico)

find_program(TALMIRO_RSVG_CONVERT rsvg-convert)
find_program(TALMIRO_ICOTOOL icotool)
if(NOT TALMIRO_RSVG_CONVERT OR NOT TALMIRO_ICOTOOL)
  message(FATAL_ERROR "The Windows programs' icon is made with rsvg-convert and icotool: "
    "install the Debian packages librsvg2-bin and icoutils (scripts/setup librsvg2-bin icoutils)")
endif()

set(svg ${CMAKE_CURRENT_LIST_DIR}/../talmiro.svg)
cmake_path(GET TALMIRO_WINDOWS_ICON PARENT_PATH icon_dir)
set(draw_commands)
set(small_images)
foreach(size IN ITEMS 16 32 48 256)
  set(image ${icon_dir}/talmiro-${size}.png)
  list(APPEND draw_commands
    COMMAND ${TALMIRO_RSVG_CONVERT} --width ${size} --height ${size} --output ${image} ${svg})
  if(size EQUAL 256)
    set(large_image ${image})
  else()
    list(APPEND small_images ${image})
  endif()
endforeach()
# The 256-pixel image goes in as PNG, as Windows Vista and later expect it; the small ones as
# bitmaps with an alpha channel, which every Windows reads.
add_custom_command(OUTPUT ${TALMIRO_WINDOWS_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
  ${draw_commands}
  COMMAND ${TALMIRO_ICOTOOL} --create --output=${TALMIRO_WINDOWS_ICON} ${small_images}
    --raw=${large_image}
  DEPENDS ${svg}
  COMMENT "Drawing the Windows icon talmiro.ico from talmiro.svg"
  VERBATIM)
add_custom_target(talmiro_icon ALL DEPENDS ${TALMIRO_WINDOWS_ICON})
unset(svg)
unset(icon_dir)
unset(draw_commands)
unset(small_images)
unset(large_image)

function(talmiro_add_windows_resources target kind)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "DESCRIPTION" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "talmiro_add_windows_resources: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(kind STREQUAL "GUI")
    set(TALMIRO_RC_WINDOW_PROGRAM 1)
    set(default_description "Talmiro, check logs for contest committees")
  elseif(kind STREQUAL "CONSOLE")
    set(TALMIRO_RC_WINDOW_PROGRAM 0)
    set(default_description "Talmiro command line, check logs for contest committees")
  else()
    message(FATAL_ERROR "talmiro_add_windows_resources(${target} ${kind}): GUI or CONSOLE expected")
  endif()
  if(DEFINED arg_DESCRIPTION)
    set(TALMIRO_RC_DESCRIPTION "${arg_DESCRIPTION}")
  else()
    set(TALMIRO_RC_DESCRIPTION "${default_description}")
  endif()

  # The version as Windows keeps it, four numbers: 1.30 is 1,30,0,0.
  set(numbers ${Talmiro_VERSION_MAJOR} ${Talmiro_VERSION_MINOR} ${Talmiro_VERSION_PATCH}
    ${Talmiro_VERSION_TWEAK})
  list(LENGTH numbers count)
  while(count LESS 4)
    list(APPEND numbers 0)
    math(EXPR count "${count} + 1")
  endwhile()
  list(JOIN numbers "," TALMIRO_RC_VERSION_COMMAS)
  list(JOIN numbers "." TALMIRO_RC_VERSION)
  set(TALMIRO_RC_VERSION_TEXT ${Talmiro_VERSION})
  set(TALMIRO_RC_TARGET ${target})
  set(TALMIRO_RC_FILE_NAME "$<TARGET_FILE_NAME:${target}>")

  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  set(TALMIRO_RC_ICON ${TALMIRO_WINDOWS_ICON})
  set(TALMIRO_RC_MANIFEST ${out}/${target}.manifest)
  set(script ${out}/${target}.rc)
  configure_file(${TALMIRO_WINDOWS_DIR}/talmiro.manifest.in ${TALMIRO_RC_MANIFEST} @ONLY)
  file(READ ${TALMIRO_WINDOWS_DIR}/talmiro.rc.in template)
  string(CONFIGURE "${template}" content @ONLY)
  file(GENERATE OUTPUT ${script} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${TALMIRO_WINDOWS_DIR}/talmiro.rc.in)

  target_sources(${target} PRIVATE ${script})
  # windres keeps no list of the files a script reads; these are them.
  set(read_files ${TALMIRO_WINDOWS_DIR}/resource_ids.h)
  if(TALMIRO_RC_WINDOW_PROGRAM)
    list(APPEND read_files ${TALMIRO_WINDOWS_ICON} ${TALMIRO_RC_MANIFEST})
    add_dependencies(${target} talmiro_icon)
    target_include_directories(${target} PRIVATE ${TALMIRO_WINDOWS_DIR})
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  endif()
  set_source_files_properties(${script} PROPERTIES
    INCLUDE_DIRECTORIES ${TALMIRO_WINDOWS_DIR}
    OBJECT_DEPENDS "${read_files}")
endfunction()
