# The eleven card calls as the build needs them, read from their one list in
# include/rizuz/card_calls.hpp (one CALL(...) per line):
#   RIZUZ_CARD_CALLS          DevOpenDriver;DevCloseDriver;...
#   RIZUZ_CARD_CALL_ORDINALS  1;2;3;...
#   RIZUZ_CARD_CALL_EXPORTS   "1 DevOpenDriver;2 DevCloseDriver;..." (ordinal and name)
# and each of them comma-separated as ..._TEXT (NAMES_TEXT for the names), for
# the artifact checks' command lines,
# and, generated into ${PROJECT_BINARY_DIR}/card-calls:
#   CIF95DLL.def           what rizuz.dll imports from CIF95DLL.dll, by ordinal only
#   CIF95DLL_softcard.def  the soft card DLL's card calls at their ordinals, undecorated
#   card_calls.map         the plain card library's export list (ELF)
set(RIZUZ_CARD_CALL_LIST ${PROJECT_SOURCE_DIR}/include/rizuz/card_calls.hpp)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RIZUZ_CARD_CALL_LIST})

# Each match stops at the call's closing brackets: a line's trailing backslash
# would escape the list separator.
file(READ ${RIZUZ_CARD_CALL_LIST} text)
string(REGEX MATCHALL "\n *CALL\\([^\n]*\\)\\)" lines "${text}")
set(RIZUZ_CARD_CALLS)
set(RIZUZ_CARD_CALL_ORDINALS)
set(RIZUZ_CARD_CALL_EXPORTS)
set(import_def "; What the driver imports from the card driver library, by ordinal only.\n; Generated from include/rizuz/card_calls.hpp. Names carry the stdcall\n; argument size so our declarations bind to them.\nLIBRARY CIF95DLL.dll\nEXPORTS\n")
set(softcard_def "; The soft card as a drop-in CIF95DLL.dll: the eleven card calls at the\n; ordinals the driver imports, under their undecorated names. Generated from\n; include/rizuz/card_calls.hpp; the build appends the control API that\n; nuvhost.exe uses (platform/win32/softcard_def.cmake).\nLIBRARY CIF95DLL.dll\nEXPORTS\n")
set(map_names "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^\n *CALL\\(([A-Za-z0-9]+), ([0-9]+), \\((.*)\\)\\)$")
    message(FATAL_ERROR "${RIZUZ_CARD_CALL_LIST}: cannot read the card call line: ${line}")
  endif()
  set(name Dev${CMAKE_MATCH_1})
  set(ordinal ${CMAKE_MATCH_2})
  string(REGEX MATCHALL "ARG\\(" arguments "${CMAKE_MATCH_3}")
  list(LENGTH arguments count)
  math(EXPR bytes "4 * ${count}")  # every argument takes one 32-bit slot
  list(APPEND RIZUZ_CARD_CALLS ${name})
  list(APPEND RIZUZ_CARD_CALL_ORDINALS ${ordinal})
  list(APPEND RIZUZ_CARD_CALL_EXPORTS "${ordinal} ${name}")
  string(APPEND import_def "${name}@${bytes} @${ordinal} NONAME\n")
  string(APPEND softcard_def "${name}=${name}@${bytes} @${ordinal}\n")
  string(APPEND map_names " ${name};")
endforeach()
# Comma-separated, for the check scripts' command lines.
string(JOIN "," RIZUZ_CARD_CALL_NAMES_TEXT ${RIZUZ_CARD_CALLS})
string(JOIN "," RIZUZ_CARD_CALL_ORDINALS_TEXT ${RIZUZ_CARD_CALL_ORDINALS})
string(JOIN "," RIZUZ_CARD_CALL_EXPORTS_TEXT ${RIZUZ_CARD_CALL_EXPORTS})
list(LENGTH RIZUZ_CARD_CALLS call_count)
if(call_count EQUAL 0)
  message(FATAL_ERROR "${RIZUZ_CARD_CALL_LIST}: no card calls found")
endif()

# Written only when they change, so a reconfigure does not relink everything.
function(rizuz_write_generated path content)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${path} "${content}")
endfunction()

set(RIZUZ_CARD_CALL_DIR ${PROJECT_BINARY_DIR}/card-calls)
rizuz_write_generated(${RIZUZ_CARD_CALL_DIR}/CIF95DLL.def "${import_def}")
rizuz_write_generated(${RIZUZ_CARD_CALL_DIR}/CIF95DLL_softcard.def "${softcard_def}")
rizuz_write_generated(${RIZUZ_CARD_CALL_DIR}/card_calls.map
  "/* The plain card library exports the card calls and nothing else.\n   Generated from include/rizuz/card_calls.hpp. */\n{\n  global:${map_names}\n  local: *;\n};\n")
