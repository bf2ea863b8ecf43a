# The clipboard cases of a test program split in two ctest entries (vesk_add_test).

# CLIPBOARD_CASES: of a long program, only the cases named use the clipboard. They run as a second
# entry, <name>.clipboard, under the clipboard lock, and the entry <name> runs every other case beside
# the programs that hold it: the two filters are one list and its complement, so each case runs
# exactly once. A case named here that the sources no longer define would leave the lock's entry
# empty, so the configuration stops; a new case that uses the clipboard must join the list.
function(vesk_check_clipboard_cases name folder sources)
  set(_text "")
  foreach(_source IN LISTS sources)
    if(_source MATCHES "\\.cpp$")
      if(NOT IS_ABSOLUTE ${_source})
        set(_source ${folder}/${_source})
      endif()
      file(READ ${_source} _content)
      string(APPEND _text "${_content}")
    endif()
  endforeach()
  foreach(_case IN LISTS ARGN)
    if(NOT _case MATCHES "^([A-Za-z0-9_]+)\\.([A-Za-z0-9_]+)$")
      message(FATAL_ERROR "${name}: ${_case} is not a Suite.Case name")
    endif()
    if(NOT _text MATCHES "TEST(_F)?\\(${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}\\)")
      message(FATAL_ERROR "${name}: no case ${_case} in its sources, named among its clipboard cases")
    endif()
  endforeach()
endfunction()

# As a script: cmake -DVESK_CASES_DIR=<folder> -DVESK_CASES_SOURCES=<a.cpp,...> -DVESK_CASES=<S.C,...>
# -P VeskClipboardCases.cmake checks those names against those sources.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  string(REPLACE "," ";" _sources "${VESK_CASES_SOURCES}")
  string(REPLACE "," ";" _cases "${VESK_CASES}")
  vesk_check_clipboard_cases(fixture ${VESK_CASES_DIR} "${_sources}" ${_cases})
endif()
