# 32-bit x86 Linux with the native g++: the host's exact record layout.
# The programs run natively where the kernel runs 32-bit programs (most x86-64
# kernels, once the 32-bit C library is installed); only where it cannot do
# they run under qemu-i386, and the configure step says so loudly.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")

# One small program, built and run once per build folder.
if(NOT DEFINED CACHE{RIZUZ_X86_NATIVE})
  set(probe_dir ${CMAKE_BINARY_DIR}/x86-probe)
  file(MAKE_DIRECTORY ${probe_dir})
  file(WRITE ${probe_dir}/probe.c "int main(void) { return sizeof(void*) == 4 ? 0 : 1; }\n")
  execute_process(COMMAND gcc -m32 ${probe_dir}/probe.c -o ${probe_dir}/probe RESULT_VARIABLE built
                  OUTPUT_QUIET ERROR_QUIET)
  set(native OFF)
  if(built EQUAL 0)
    execute_process(COMMAND ${probe_dir}/probe RESULT_VARIABLE ran OUTPUT_QUIET ERROR_QUIET)
    if(ran EQUAL 0)
      set(native ON)
    endif()
  endif()
  set(RIZUZ_X86_NATIVE ${native} CACHE BOOL "This machine runs the x86 build's 32-bit programs natively")
endif()

if(NOT RIZUZ_X86_NATIVE)
  find_program(RIZUZ_QEMU_I386 qemu-i386)
  if(NOT RIZUZ_QEMU_I386)
    message(FATAL_ERROR "x86: this machine cannot run 32-bit programs natively and has no qemu-i386 (scripts/setup.sh installs it)")
  endif()
  message(WARNING "x86: THIS MACHINE CANNOT RUN 32-BIT PROGRAMS NATIVELY; the x86 tests run under qemu-i386 (slower, and no valgrind)")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RIZUZ_QEMU_I386})
endif()
