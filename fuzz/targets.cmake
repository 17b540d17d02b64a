# The fuzz targets: fuzz/fuzz_<name>.cpp each, with its seed corpus in
# fuzz/corpus/<name>/. Built as libFuzzer programs in the fuzz preset
# (fuzz/CMakeLists.txt) and as corpus replay tests everywhere the tests are
# built (tests/proof/CMakeLists.txt).
set(RIZUZ_FUZZ_TARGETS definitions init_file requests dp_diagnosis modbus_config gate_list scenario)
# Of them, the targets of nuvhost's readers (check's gate lists, run's
# scenarios): they link nuvhost as its program is linked (its message
# function, the soft card behind the card calls), not the driver harness.
set(RIZUZ_FUZZ_NUVHOST_TARGETS gate_list scenario)
set(RIZUZ_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(RIZUZ_FUZZ_NUVHOST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/require.cpp ${CMAKE_CURRENT_LIST_DIR}/documents.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nuvhost_driver.cpp)
