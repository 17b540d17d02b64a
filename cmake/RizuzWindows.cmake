# How the Windows DLL is bound to the host: import libraries generated from
# our own .def files (err by name from PALKIT.dll, the card calls by ordinal
# from CIF95DLL.dll, generated from include/rizuz/card_calls.hpp), the export from rizuz.def, runtimes linked in statically.
set(RIZUZ_WIN32_DIR ${PROJECT_SOURCE_DIR}/platform/win32)
find_program(RIZUZ_DLLTOOL NAMES ${RIZUZ_MINGW_PREFIX}-dlltool dlltool REQUIRED)

function(rizuz_import_library name def)
  set(lib ${PROJECT_BINARY_DIR}/import/lib${name}.a)
  add_custom_command(OUTPUT ${lib}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/import
    COMMAND ${RIZUZ_DLLTOOL} -d ${def} -l ${lib}
    DEPENDS ${def}
    COMMENT "Import library for ${name}.dll")
  add_custom_target(import_${name} DEPENDS ${lib})
  add_library(${name}_import STATIC IMPORTED GLOBAL)
  set_target_properties(${name}_import PROPERTIES IMPORTED_LOCATION ${lib})
  add_dependencies(${name}_import import_${name})
endfunction()

rizuz_import_library(PALKIT ${RIZUZ_WIN32_DIR}/PALKIT.def)
rizuz_import_library(CIF95DLL ${RIZUZ_CARD_CALL_DIR}/CIF95DLL.def)  # generated from the card call list

function(rizuz_link_windows_driver target)
  target_sources(${target} PRIVATE ${RIZUZ_WIN32_DIR}/rizuz.def)
  target_link_libraries(${target} PRIVATE PALKIT_import CIF95DLL_import)
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
endfunction()

# Windows programs of this build (test suites, nuvhost.exe) run under Wine in a
# 32-bit prefix of the build's own; CTest and gtest discovery go through it.
set(RIZUZ_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix CACHE PATH "Wine prefix the win32 build's programs run in")
# One path, no arguments: gtest discovery in CMake 3.25 cannot take an
# emulator with arguments, so the prefix is written into a wrapper here.
set(RIZUZ_WINE_RUN ${PROJECT_BINARY_DIR}/wine-run.sh)
file(CONFIGURE OUTPUT ${RIZUZ_WINE_RUN} CONTENT "#!/bin/sh\nRIZUZ_WINE_DLL_DIR='${PROJECT_BINARY_DIR}' exec '${PROJECT_SOURCE_DIR}/cmake/wine/run.sh' '${RIZUZ_WINE_PREFIX}' \"$@\"\n")
file(CHMOD ${RIZUZ_WINE_RUN} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${RIZUZ_WINE_RUN})

# Every program and DLL of this build carries its runtimes (libgcc, libstdc++,
# winpthread) inside: what ships must drop into a folder alone, and the test
# programs run in a Wine prefix that has no MinGW runtime DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)
