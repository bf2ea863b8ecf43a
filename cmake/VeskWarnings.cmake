# The warning flags of our own code (VESK_WARNINGS, set in the root CMakeLists.txt), applied in one
# place to every target the tree defines, so that no target is built without them.

# The targets a folder and its sub-folders define, GoogleTest's folder excepted.
function(vesk_own_targets dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    if(subdir MATCHES "/googletest$")
      continue()
    endif()
    vesk_own_targets("${subdir}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The targets of a folder and its sub-folders that build something from sources (executables and
# libraries, not custom targets or interfaces), GoogleTest's folder excepted.
function(vesk_own_built_targets dir out)
  vesk_own_targets("${dir}" targets)
  set(built)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      list(APPEND built ${target})
    endif()
  endforeach()
  set(${out} ${built} PARENT_SCOPE)
endfunction()

# Appends VESK_WARNINGS to the compile options of every target that compiles C or C++ sources; call once
# every folder was added.
function(vesk_apply_warnings root)
  vesk_own_built_targets("${root}" targets)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    if(sources MATCHES "\\.(c|cc|cpp)(;|$)") # resource-only libraries compile nothing they apply to
      target_compile_options(${target} PRIVATE ${VESK_WARNINGS})
    endif()
  endforeach()
endfunction()
