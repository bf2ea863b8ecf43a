# Every handle is owned: in the given folders no source outside a test folder closes or frees a system
# handle by hand. The owning types (base/SystemHandles_win.h; framework/GdiHandle.h, UserHandle.h,
# RegistryKey.h, SystemMemory.h; app/printing/PrintHandles.h) make those calls; their headers are passed as
# allowed. Checked when the tree is configured and as a test (script mode: cmake -P).

# The calls that close or free a handle, a DC, a module or system memory.
set(VESK_CLOSE_CALLS CloseHandle DeleteObject DestroyIcon ReleaseDC DeleteDC RegCloseKey FindClose UnmapViewOfFile ClosePrinter
                     DeleteEnhMetaFile DestroyMenu FreeLibrary CoTaskMemFree SysFreeString GlobalFree LocalFree)

# root: the top of the tree; folders: relative to it; allowed: files relative to it that may make the calls,
# or "file:Call" for one call of that name only (a function of our own that shares a system call's name).
function(vesk_check_owned_handles root folders allowed)
  string(REPLACE ";" "|" calls "${VESK_CLOSE_CALLS}")
  # A call of the system's function: not a longer name that ends in one, nor an object's member of that name
  # (a COM interface's ReleaseDC); a line that is only a comment does not count.
  set(call_regex "(^|[^A-Za-z0-9_.>])(${calls})[ \t]*\\(")
  set(problems "")
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE sources "${root}/${folder}/*.h" "${root}/${folder}/*.cpp" "${root}/${folder}/*.c"
         "${root}/${folder}/*.inc")
    foreach(source IN LISTS sources)
      file(RELATIVE_PATH relative "${root}" "${source}")
      list(FIND allowed "${relative}" allowed_index)
      if(relative MATCHES "(^|/)tests/" OR allowed_index GREATER -1)
        continue()
      endif()
      file(STRINGS "${source}" lines REGEX "${call_regex}")
      foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*//")
          continue()
        endif()
        string(REGEX MATCH "${call_regex}" found "${line}")
        string(REGEX MATCH "(${calls})" found "${found}")
        list(FIND allowed "${relative}:${found}" allowed_call)
        if(allowed_call GREATER -1)
          continue()
        endif()
        string(STRIP "${line}" line)
        string(APPEND problems "\n  ${relative}: ${found} in \"${line}\"")
      endforeach()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "A handle is closed by hand; own it by a scope type from base/SystemHandles_win.h or "
                        "framework/ (GdiHandle.h, UserHandle.h, RegistryKey.h, SystemMemory.h):${problems}")
  endif()
endfunction()

# Script mode: -DVESK_ROOT=<top of the tree> -DVESK_HANDLE_FOLDERS=<folders, comma-separated>
# [-DVESK_HANDLE_ALLOWED=<files, comma-separated>].
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED VESK_ROOT AND DEFINED VESK_HANDLE_FOLDERS)
  string(REPLACE "," ";" folders "${VESK_HANDLE_FOLDERS}")
  string(REPLACE "," ";" allowed "${VESK_HANDLE_ALLOWED}")
  vesk_check_owned_handles("${VESK_ROOT}" "${folders}" "${allowed}")
endif()
