# Builds the data copy alone in a build tree that holds an earlier build's copy
# beside the program, cleans it with the build tool's own clean (ninja -t
# clean, and the clean target), and builds it again: every step must succeed,
# the clean must remove the copied files and the rebuild bring them back.
# Called as: cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DMAKE_PROGRAM=... -P data_copy_check.cmake
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/src ${WORK_DIR}/build)
file(WRITE ${WORK_DIR}/src/CMakeLists.txt "
cmake_minimum_required(VERSION 3.22)
project(DataCopyCheck NONE)
include(GNUInstallDirs)
include(${SOURCE_DIR}/cmake/MirvaneData.cmake)
mirvane_copy_data(mirvane_data ${SOURCE_DIR}/data \${PROJECT_BINARY_DIR}/\${CMAKE_INSTALL_DATADIR}/mirvane)
mirvane_remove_old_data_copy(${SOURCE_DIR}/data \${PROJECT_BINARY_DIR})
")
set(build ${WORK_DIR}/build)
# What an earlier build left: the data copied beside the program.
file(COPY ${SOURCE_DIR}/data/ DESTINATION ${build})
set(copied ${build}/share/mirvane/help/index.html ${build}/share/mirvane/pascii2.txt)

function(run what)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${build} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
endfunction()
function(expect_copied want when)
  foreach(f IN LISTS copied)
    if(want AND NOT EXISTS ${f})
      message(FATAL_ERROR "${when}: ${f} is missing")
    elseif(NOT want AND EXISTS ${f})
      message(FATAL_ERROR "${when}: ${f} is still there")
    endif()
  endforeach()
endfunction()

run("configure" ${CMAKE_COMMAND} -S ${WORK_DIR}/src -B ${build} -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
run("build" ${CMAKE_COMMAND} --build ${build})
expect_copied(TRUE "after the build")
if(GENERATOR STREQUAL "Ninja")
  run("ninja -t clean" ${MAKE_PROGRAM} -t clean)
  expect_copied(FALSE "after ninja -t clean")
  run("rebuild after ninja -t clean" ${CMAKE_COMMAND} --build ${build})
  expect_copied(TRUE "after the rebuild")
endif()
run("the clean target" ${CMAKE_COMMAND} --build ${build} --target clean)
expect_copied(FALSE "after the clean target")
run("rebuild after the clean target" ${CMAKE_COMMAND} --build ${build})
expect_copied(TRUE "after the second rebuild")
file(REMOVE_RECURSE ${WORK_DIR})
