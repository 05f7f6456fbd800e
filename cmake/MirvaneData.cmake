# The read-only data (help pages, print font ...) copied into a build tree as
# build outputs, one command per file: the build knows every copied file, so
# a clean removes them all and a changed file is copied again.
#
# mirvane_copy_data(<target> <source folder> <destination folder>) adds
# <target>, built by default, that keeps <destination folder> a copy of
# <source folder>.
function(mirvane_copy_data target source_dir dest_dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${source_dir} ${source_dir}/*)
  set(outputs)
  foreach(f IN LISTS files)
    add_custom_command(OUTPUT ${dest_dir}/${f}
      COMMAND ${CMAKE_COMMAND} -E copy ${source_dir}/${f} ${dest_dir}/${f}
      DEPENDS ${source_dir}/${f}
      COMMENT "Copying data/${f}"
      VERBATIM)
    list(APPEND outputs ${dest_dir}/${f})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

# mirvane_remove_old_data_copy(<source folder> <folder>) removes from <folder>
# the files that are the same as those of <source folder>, and the folders
# that leaves empty.
function(mirvane_remove_old_data_copy source_dir dir)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${source_dir} ${source_dir}/*)
  set(folders)
  foreach(f IN LISTS files)
    if(EXISTS ${dir}/${f} AND NOT IS_DIRECTORY ${dir}/${f})
      file(SHA256 ${source_dir}/${f} want)
      file(SHA256 ${dir}/${f} have)
      if(want STREQUAL have)
        file(REMOVE ${dir}/${f})
        get_filename_component(folder ${f} DIRECTORY)
        if(folder)
          list(APPEND folders ${folder})
        endif()
      endif()
    endif()
  endforeach()
  foreach(folder IN LISTS folders)
    file(GLOB left ${dir}/${folder}/*)
    if(IS_DIRECTORY ${dir}/${folder} AND NOT left)
      file(REMOVE ${dir}/${folder})
    endif()
  endforeach()
endfunction()
