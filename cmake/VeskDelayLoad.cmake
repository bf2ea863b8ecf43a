# System libraries the shipped modules load at their first call instead of at the program's start.
# Wine's print spooler (winspool.drv, which the common dialogs' library imports too) sets up printing
# as it loads, 20 to 30 ms of every start under load, though few runs print or show a file dialog.
# For each such library a delay-import library is made from the toolchain's import library (every
# export it names), under the same name in a folder of the build: a module that takes the folder
# (vesk_delay_load) links its calls to the delay-import library instead, and the library loads when
# one of them is first made.
# The module loads the print spooler and the common dialogs' library at their first use.
function(vesk_delay_load target)
  if(VESK_WINDOWS)
    target_link_directories(${target} PRIVATE ${VESK_DELAY_LOAD_DIR})
  endif()
endfunction()

if(NOT VESK_WINDOWS)
  return()
endif()

set(VESK_DELAY_LOAD_DIR ${CMAKE_BINARY_DIR}/delay-load)
file(MAKE_DIRECTORY ${VESK_DELAY_LOAD_DIR})

# name: the import library's name (-l<name>); dll: the file its imports name.
function(vesk_make_delay_library name dll)
  find_library(VESK_IMPORT_LIB_${name} NAMES lib${name}.a NO_CACHE)
  if(NOT VESK_IMPORT_LIB_${name})
    message(FATAL_ERROR "No import library lib${name}.a in the toolchain")
  endif()
  execute_process(COMMAND ${CMAKE_NM} -g ${VESK_IMPORT_LIB_${name}} OUTPUT_VARIABLE symbols
                  RESULT_VARIABLE result ERROR_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${CMAKE_NM} could not read ${VESK_IMPORT_LIB_${name}}")
  endif()
  # Each import stands in the import library as "<address> I __imp_<name>".
  string(REGEX MATCHALL "[ \t]I __imp_[A-Za-z0-9_@?]+" imports "${symbols}")
  set(exports)
  foreach(import IN LISTS imports)
    string(REGEX REPLACE "^[ \t]I __imp_" "" export "${import}")
    list(APPEND exports ${export})
  endforeach()
  list(REMOVE_DUPLICATES exports)
  list(LENGTH exports count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${VESK_IMPORT_LIB_${name}} names no imports")
  endif()
  list(JOIN exports "\n" text)
  set(def ${VESK_DELAY_LOAD_DIR}/${name}.def)
  file(WRITE ${def} "LIBRARY ${dll}\nEXPORTS\n${text}\n")
  execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --dllname ${dll}
                          --output-delaylib ${VESK_DELAY_LOAD_DIR}/lib${name}.a
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${CMAKE_DLLTOOL} could not make the delay-import library of ${dll}")
  endif()
endfunction()

vesk_make_delay_library(winspool WINSPOOL.DRV)
vesk_make_delay_library(comdlg32 comdlg32.dll)
