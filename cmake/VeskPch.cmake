# Precompiled headers for the test programs' own sources: GoogleTest, and in the Windows tree, for the
# programs over our Win32 class library (framework), the Windows headers before it. These are most of
# such a file's compile time. One header per set, compiled once by a small donor target and reused by
# every test program (REUSE_FROM), not one per target: each is 50 to 130 MB.
#
# Product code has none: measured, loading a header of the Windows and standard headers costs GCC as
# much as parsing them did. Portable code never sees the Windows headers: their macros (GetObject,
# DrawText, ERROR, small, ...) would change what it means.
#
# The compiler cache takes these headers only when told (sloppiness, set on the launcher in the root
# CMakeLists.txt); GCC finds <header>.gch beside the header that -include names, and so does ccache.

set(VESK_PCH_WINDOWS <windows.h> <commctrl.h>)
set(VESK_PCH_TEST <gtest/gtest.h>)

option(VESK_PCH "Compile with precompiled headers" ON)

# The targets a target links, directly or through others' public links.
function(_vesk_link_closure target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(imported ${t} IMPORTED)
    if(NOT imported)
      get_target_property(links ${t} LINK_LIBRARIES)
      if(links)
        list(APPEND queue ${links})
      endif()
    endif()
    get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Builds the donor of one header: an object library of one empty file, with the flags of the targets
# that reuse it.
function(_vesk_pch_donor name windows)
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/PchDonor.cpp)
  set(headers ${VESK_PCH_TEST})
  if(windows)
    list(PREPEND headers ${VESK_PCH_WINDOWS})
  endif()
  target_link_libraries(${name} PRIVATE ${VESK_GTEST_LIBS})
  target_compile_options(${name} PRIVATE ${VESK_TEST_OPTIMIZE})
  target_precompile_headers(${name} PRIVATE ${headers})
  target_compile_options(${name} PRIVATE ${VESK_WARNINGS})
endfunction()

# Gives every test program of the tree the header of its kind; call after vesk_apply_warnings. Programs
# with flags of their own keep compiling without.
function(vesk_apply_pch root)
  if(NOT VESK_PCH)
    return()
  endif()
  vesk_own_built_targets("${root}" targets)
  # The options every target of the tree starts with, the donors' as well.
  get_property(tree_options DIRECTORY "${root}" PROPERTY COMPILE_OPTIONS)
  set(donors)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources MATCHES "\\.(cc|cpp)(;|$)" OR sources MATCHES "\\.c(;|$)")
      continue()
    endif()
    # Position-independent code (shared libraries outside Windows) needs a header made so.
    get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
    if(pic OR (NOT VESK_WINDOWS AND type MATCHES "^(SHARED|MODULE)_LIBRARY$"))
      continue()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(NOT options)
      set(options)
    endif()
    list(REMOVE_ITEM options ${VESK_WARNINGS} ${tree_options})
    if(NOT options STREQUAL "${VESK_TEST_OPTIMIZE}")
      continue() # product code, or flags the shared headers were not made with
    endif()
    set(windows OFF)
    if(VESK_WINDOWS)
      _vesk_link_closure(${target} closure)
      if("framework" IN_LIST closure)
        set(windows ON)
      endif()
    endif()
    set(donor vesk_pch_test)
    if(windows)
      set(donor vesk_pch_windows_test)
    endif()
    if(NOT donor IN_LIST donors)
      _vesk_pch_donor(${donor} ${windows})
      list(APPEND donors ${donor})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endforeach()
endfunction()
