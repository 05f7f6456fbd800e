# The program and its start-up probe load neither the Qt network nor the Qt
# serial port library at start: the link reaches them through its module,
# loaded on first use.
# Called as: cmake "-DPROGRAMS=a;b" -P startup_libraries.cmake
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ldd ${program} RESULT_VARIABLE rc OUTPUT_VARIABLE libs ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ldd ${program} failed: ${err}")
  endif()
  string(REGEX MATCHALL "libQt6(Network|SerialPort)[^ \t\n]*" found "${libs}")
  if(found)
    list(REMOVE_DUPLICATES found)
    message(FATAL_ERROR "${program} loads at start: ${found}")
  endif()
endforeach()
