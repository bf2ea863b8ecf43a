# The document form reaches the main form only through MainServices.h (its implementation lies in
# app/window): no file of app/document, tests included, includes the main form's own headers. The
# layer check cannot see this, since app/shell lies below app/document. Script mode: -DVESK_ROOT=<top>.
file(GLOB_RECURSE sources "${VESK_ROOT}/app/document/*.h" "${VESK_ROOT}/app/document/*.cpp")
set(problems "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"app/shell/(MainForm|MainInterface)\\.h\"")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH relative "${VESK_ROOT}" "${source}")
    string(APPEND problems "\n  ${relative}: ${line}")
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "app/document includes the main form instead of asking TMainServices:${problems}")
endif()
