# libmodbus for the Windows card library: its TCP backend compiled from
# Debian's source package with MinGW, with the Windows configuration the
# source ships (src/win32/config.h.win32), as a static library.
set(src ${RIZUZ_LIBMODBUS_SOURCE}/src)
file(READ ${RIZUZ_LIBMODBUS_SOURCE}/configure.ac configure)
foreach(part major minor micro)
  if(NOT configure MATCHES "m4_define\\(\\[libmodbus_version_${part}\\], \\[([0-9]+)\\]\\)")
    message(FATAL_ERROR "${RIZUZ_LIBMODBUS_SOURCE}/configure.ac: no libmodbus_version_${part}")
  endif()
  string(TOUPPER ${part} PART)
  set(LIBMODBUS_VERSION_${PART} ${CMAKE_MATCH_1})
endforeach()
set(LIBMODBUS_VERSION ${LIBMODBUS_VERSION_MAJOR}.${LIBMODBUS_VERSION_MINOR}.${LIBMODBUS_VERSION_MICRO})
set(generated ${CMAKE_CURRENT_BINARY_DIR}/libmodbus)
configure_file(${src}/win32/config.h.win32 ${generated}/config.h @ONLY)
configure_file(${src}/modbus-version.h.in ${generated}/modbus-version.h @ONLY)

add_library(libmodbus_static STATIC ${src}/modbus.c ${src}/modbus-data.c ${src}/modbus-tcp.c)
target_include_directories(libmodbus_static PUBLIC ${src} ${generated})
# Someone else's code: built as it is, without our warnings.
target_compile_options(libmodbus_static PRIVATE -w)
target_link_libraries(libmodbus_static PUBLIC ws2_32)
message(STATUS "Modbus card library: libmodbus ${LIBMODBUS_VERSION} from ${RIZUZ_LIBMODBUS_SOURCE}")
