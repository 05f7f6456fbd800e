# The program and its start-up probe load neither the Qt network, the Qt
# serial port nor the Qt print support library at start: the link and the
# printers reach them through their modules, loaded on first use.
# Called as: cmake "-DPROGRAMS=a;b" -P startup_libraries.cmake
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ldd ${program} RESULT_VARIABLE rc OUTPUT_VARIABLE libs ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ldd ${program} failed: ${err}")
  endif()
  string(REGEX MATCHALL "libQt6(Network|SerialPort|PrintSupport)[^ \t\n]*" found "${libs}")
  if(found)
    list(REMOVE_DUPLICATES found)
    message(FATAL_ERROR "${program} loads at start: ${found}")
  endif()
endforeach()
