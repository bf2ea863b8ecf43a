# Unity builds: each target's C++ sources compiled in batches of VESK_UNITY_BATCH files, one compiler run
# per batch. Most of a source file's compile time is the standard, GoogleTest and Windows headers it
# includes; a batch parses them once for all its files. Measured on two cores from a cold cache, this
# more than halves both builds.
#
# The batch files are our own, not CMake's (CMAKE_UNITY_BUILD): CMake's include each source by its
# absolute path, so the compiler cache, which hashes a batch's text, could not share a batch between two
# clones or work trees of the tree. Ours include each source by its path from the tree's root, which is
# on every target's include path.
#
# A file goes into a batch only if it compiles there. Files that cannot (names in anonymous namespaces
# or static functions that clash with another file's, macros a file defines or undefines for itself)
# are listed in cmake/unity-alone.txt and compile on their own as before. A file that breaks a batch is
# added there, not renamed into shape: the list is the record of what a batch cannot take.

option(VESK_UNITY "Compile each target's sources in batches" ON)
set(VESK_UNITY_BATCH 16 CACHE STRING "Source files per unity batch")

# Puts the C++ sources of every target of the tree into batch files; call once every folder was added.
function(vesk_apply_unity root)
  if(NOT VESK_UNITY)
    return()
  endif()
  set(list_file "${root}/cmake/unity-alone.txt")
  set_property(DIRECTORY "${root}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list_file}")
  set(alone)
  if(EXISTS "${list_file}")
    file(STRINGS "${list_file}" lines)
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      if(NOT line STREQUAL "" AND NOT line MATCHES "^#")
        list(APPEND alone "${line}")
      endif()
    endforeach()
  endif()
  vesk_own_built_targets("${root}" targets)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(batched)
    set(included)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE "${source}")
        set(source "${source_dir}/${source}")
      endif()
      cmake_path(NORMAL_PATH source)
      cmake_path(IS_PREFIX root "${source}" NORMALIZE under_root)
      if(NOT under_root)
        continue() # generated sources, outside libraries' files
      endif()
      file(RELATIVE_PATH relative "${root}" "${source}")
      if(relative IN_LIST alone OR relative MATCHES "^build/")
        continue()
      endif()
      # A file with flags of its own keeps them only on its own.
      set(own_flags)
      foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES HEADER_FILE_ONLY)
        get_source_file_property(value "${source}" TARGET_DIRECTORY ${target} ${property})
        if(value)
          set(own_flags ON)
        endif()
      endforeach()
      if(own_flags)
        continue()
      endif()
      list(APPEND batched "${source}")
      list(APPEND included "${relative}")
    endforeach()
    # Decided for every target before any source is marked below: a source's marks belong to its
    # folder, and another target of that folder may list it too.
    set(_vesk_unity_batched_${target} "${batched}")
    set(_vesk_unity_included_${target} "${included}")
  endforeach()
  foreach(target IN LISTS targets)
    if(NOT DEFINED _vesk_unity_included_${target})
      continue()
    endif()
    set(batched "${_vesk_unity_batched_${target}}")
    set(included "${_vesk_unity_included_${target}}")
    list(LENGTH included count)
    if(count EQUAL 0)
      continue()
    endif()
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(batch 0)
    set(index 0)
    set(text "")
    set(batch_files)
    foreach(relative IN LISTS included)
      string(APPEND text "#include \"${relative}\"\n")
      math(EXPR index "${index} + 1")
      math(EXPR in_batch "${index} % ${VESK_UNITY_BATCH}")
      if(in_batch EQUAL 0 OR index EQUAL count)
        set(batch_file "${binary_dir}/vesk_unity/${target}_${batch}.cpp")
        # Written only when its text changes, so a new configure rebuilds nothing.
        file(CONFIGURE OUTPUT "${batch_file}" CONTENT "// Sources of ${target} compiled as one (cmake/VeskUnity.cmake).\n${text}" @ONLY)
        list(APPEND batch_files "${batch_file}")
        set(text "")
        math(EXPR batch "${batch} + 1")
      endif()
    endforeach()
    # The batch files include the sources, which are no longer compiled one by one (a batch of one file
    # too: another target of the folder may batch the same file).
    set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${batch_files})
    target_include_directories(${target} PRIVATE "${root}")
  endforeach()
endfunction()
