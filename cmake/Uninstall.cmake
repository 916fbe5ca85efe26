# cmake -DMANIFEST=install_manifest.txt -P Uninstall.cmake: removes every file an install
# wrote (DESTDIR, when set, as it was for the install), then the game's own directories
# when they are left empty. Files are never followed out of the list.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "nothing to uninstall: ${MANIFEST} does not exist (run the install first)")
endif()
file(STRINGS "${MANIFEST}" files)
set(dirs)
foreach(file ${files})
  set(path "$ENV{DESTDIR}${file}")
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
  endif()
  get_filename_component(dir "${path}" DIRECTORY)
  list(APPEND dirs "${dir}")
endforeach()
# The game's data directories (levels, fonts, the data directory itself) go when empty
# (rmdir refuses any other); shared ones such as bin/ or the icon theme are left alone.
list(REMOVE_DUPLICATES dirs)
foreach(dir ${dirs})
  while(dir MATCHES "/huebound(/|$)" AND IS_DIRECTORY "${dir}")
    execute_process(COMMAND rmdir "${dir}" RESULT_VARIABLE not_empty OUTPUT_QUIET ERROR_QUIET)
    if(not_empty)
      break()
    endif()
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
