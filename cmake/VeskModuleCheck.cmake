# Checks how the shipped modules load: none names a library of VESK_DELAYED in its import table (they
# load at their first use, cmake/VeskDelayLoad.cmake), and each has its sections on page boundaries in
# its file (Wine then maps them from the file as they are first touched instead of reading the module
# whole into fresh memory as it loads). Run as:
# cmake -DVESK_OBJDUMP=<objdump> -DVESK_MODULES=<a.exe,b.dll> -DVESK_DELAYED=<x.dll,y.drv> -P VeskModuleCheck.cmake
string(REPLACE "," ";" modules "${VESK_MODULES}")
string(REPLACE "," ";" delayed "${VESK_DELAYED}")
set(found)
foreach(module IN LISTS modules)
  execute_process(COMMAND ${VESK_OBJDUMP} -p ${module} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${VESK_OBJDUMP} could not read ${module}")
  endif()
  string(TOLOWER "${headers}" headers)
  foreach(library IN LISTS delayed)
    string(TOLOWER "${library}" name)
    if(headers MATCHES "dll name: ${name}\n")
      list(APPEND found "${module} imports ${library} at start")
    endif()
  endforeach()
  if(NOT headers MATCHES "filealignment[ \t]+0*1000\n")
    list(APPEND found "${module} has sections off the page boundaries of its file")
  endif()
endforeach()
if(found)
  list(JOIN found "; " text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "checked ${VESK_MODULES}")
