# Lays out, beside the executables in the build folder, the runtime files the program expects next to itself.
# The front-end's wwwroot/ is not ours: it is installed there separately.
# Each entry: a source path (file or folder) relative to the repository root, and its name beside the executable.

set(ORRINVALE_RUNTIME_FILES
)

foreach(entry IN LISTS ORRINVALE_RUNTIME_FILES)
  string(REPLACE "=>" ";" pair "${entry}")
  list(GET pair 0 src)
  list(GET pair 1 dst)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${src})
    file(COPY ${PROJECT_SOURCE_DIR}/${src}/ DESTINATION ${PROJECT_BINARY_DIR}/${dst})
  else()
    configure_file(${PROJECT_SOURCE_DIR}/${src} ${PROJECT_BINARY_DIR}/${dst} COPYONLY)
  endif()
endforeach()

# The notices file lists the packages the program really loads, so it is made from the linked executable, and the
# packages whose files it ships (the fallback faces of the PDF exports).
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt
  COMMAND ${PROJECT_SOURCE_DIR}/cmake/third-party-notices.sh $<TARGET_FILE:orrinvale>
          ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt fonts-noto-core fonts-symbola
  DEPENDS orrinvale ${PROJECT_SOURCE_DIR}/cmake/third-party-notices.sh
  COMMENT "Writing THIRD-PARTY-NOTICES.txt"
  VERBATIM)
add_custom_target(third_party_notices ALL DEPENDS ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)

# The label face of map overlays, from the Debian package (no font binary in the repository).
set(ORRINVALE_LIBERATION_SANS /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf)
if(NOT EXISTS ${ORRINVALE_LIBERATION_SANS})
  message(FATAL_ERROR "fonts-liberation2 is not installed: run scripts/setup")
endif()
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/Fonts/LiberationSans-Regular.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${ORRINVALE_LIBERATION_SANS} ${PROJECT_BINARY_DIR}/Fonts/LiberationSans-Regular.ttf
  DEPENDS ${ORRINVALE_LIBERATION_SANS}
  COMMENT "Map label face from fonts-liberation2"
  VERBATIM)
orrinvale_runtime_files(orv_map_label_face ${PROJECT_BINARY_DIR}/Fonts/LiberationSans-Regular.ttf)

# Every file the program opens beside itself is made before the program: building the executable alone, as
# scripts/run does, yields one that can export, hyphenate, look words up and list its ornaments.
get_property(ORRINVALE_RUNTIME_TARGETS GLOBAL PROPERTY ORRINVALE_RUNTIME_TARGETS)
foreach(executable orrinvale orrinvale-cli)
  add_dependencies(${executable} ${ORRINVALE_RUNTIME_TARGETS})
endforeach()
