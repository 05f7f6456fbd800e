# Installs the build into a fresh prefix and checks that everything a Linux
# desktop needs lands where it looks: the program, its modules, its data,
# the desktop entry, the icons and the program-file type.
# Called as: cmake -DBUILD_DIR=... -DPREFIX=... "-DMODULES=<module paths from bin/>" -P install_check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
set(expected
    bin/mirvane
    share/mirvane/help/index.html
    share/applications/mirvane.desktop
    share/mime/packages/mirvane.xml
    share/icons/hicolor/scalable/apps/mirvane.svg
    share/icons/hicolor/scalable/mimetypes/application-x-mirvane-program.svg)
foreach(f IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
if(NOT IS_DIRECTORY ${PREFIX}/bin/../share/mirvane)
  message(FATAL_ERROR "the data folder is not where the program looks for it")
endif()
foreach(module IN LISTS MODULES)
  if(NOT EXISTS ${PREFIX}/bin/${module})
    message(FATAL_ERROR "a module is not where the program looks for it: bin/${module}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/mirvane.desktop desktop)
foreach(line "Exec=mirvane %f" "Icon=mirvane" "MimeType=application/x-mirvane-program;")
  string(FIND "${desktop}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "desktop entry lacks: ${line}")
  endif()
endforeach()
file(READ ${PREFIX}/share/mime/packages/mirvane.xml mime)
string(FIND "${mime}" "<glob pattern=\"*.kw6\"/>" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the MIME type does not claim *.kw6")
endif()
file(REMOVE_RECURSE ${PREFIX})
