# Test helpers: GoogleTest for both builds and one ctest entry per test program, labelled by component.
include(${CMAKE_CURRENT_LIST_DIR}/VeskClipboardCases.cmake)

macro(vesk_setup_gtest)
  if(VESK_WINDOWS)
    # Debian ships GoogleTest as sources; build them with the cross toolchain.
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    set(VESK_GTEST_LIBS vesk_test_main gmock gtest)
    # Started by scripts/test.sh before the Windows tests run side by side.
    add_executable(WineDesktopHolder WIN32 ${PROJECT_SOURCE_DIR}/test/WineDesktopHolder.cpp)
    target_link_libraries(WineDesktopHolder PRIVATE shell32)
    target_include_directories(WineDesktopHolder PRIVATE ${PROJECT_SOURCE_DIR})
    # Runs a test program on a desktop of its own (cmake/wine-run.sh.in, VESK_WINE_DESKTOP).
    add_executable(WineDesktopRun ${PROJECT_SOURCE_DIR}/test/WineDesktopRun.cpp)
    target_include_directories(WineDesktopRun PRIVATE ${PROJECT_SOURCE_DIR})
  else()
    find_package(GTest REQUIRED)
    set(VESK_GTEST_LIBS vesk_test_main GTest::gmock GTest::gtest)
  endif()
  # Our own main: Windows programs here link with -municode and so start at wmain.
  add_library(vesk_test_main STATIC ${PROJECT_SOURCE_DIR}/test/TestMain.cpp
              $<$<BOOL:${VESK_WINDOWS}>:${PROJECT_SOURCE_DIR}/test/CaseWatchdog.cpp>)
  target_include_directories(vesk_test_main PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(vesk_test_main PUBLIC $<IF:$<BOOL:${VESK_WINDOWS}>,gtest,GTest::gtest>)
  # The tree's and the build's paths for the tests that read files there (test/BuildPaths.h).
  add_library(vesk_test_paths STATIC ${PROJECT_SOURCE_DIR}/test/BuildPaths.cpp)
  target_include_directories(vesk_test_paths PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(vesk_test_paths PRIVATE VESK_SOURCE_FOLDER="${PROJECT_SOURCE_DIR}"
                             VESK_DEPS_FOLDER="${VESK_DEPS_DIR}")
  if(VESK_WINDOWS)
    target_compile_definitions(vesk_test_paths PRIVATE VESK_EXE_PATH="$<TARGET_FILE:Vesk>")
  endif()
endmacro()

# Test programs are mostly assertion code that the optimiser spends the most time on and that runs
# once: -Og halves their compile time, while the code under test keeps the program's own flags.
set(VESK_TEST_OPTIMIZE -Og CACHE STRING "Optimisation of the test programs' own sources")

# vesk_add_test(<name> [CLIPBOARD | CLIPBOARD_CASES <Suite.Case...>] LABEL <component>
#               SOURCES <files...> LIBS <targets...>)
# Under Wine a program start costs far more than a test case, so each program is one ctest entry;
# its output lists the failing cases. CLIPBOARD: the program writes or reads the system clipboard,
# which every program on the one window station shares (its own desktop included), so such programs
# never run side by side. Under Wine 8 a program started on a visible window station of its own (and
# an X display of its own) has a clipboard nobody else reaches, but that is not used: there, real
# mouse drags fail (WindowTest, WindowDropsTest, MacroListTest) and the object model's prompt driver,
# VistelChromiumTest and ShellMainFormTest wait until their timeout.
# Seconds the long Windows programs take in a full run beside the others, as ctest's COST: it starts
# the costliest first. A build folder that ran the tests before holds ctest's own measures of the
# others, but a fresh clone holds none, and a long program started last would run alone at the end
# while the cores around it stand idle. Figures of a run on two cores; only their order counts.
# Programs that take the clipboard lock run one at a time: each comes before every other program
# (1000 more), so that the lock never waits for a free slot while the others start. Without this they started after all the others and ran alone at the
# end, one at a time, beside idle slots.
set(VESK_WINDOWS_TEST_COSTS
    VistelChromiumTest=188 OptionsDialogTest=131 ScriptObjectsTest=114 VeskEndToEndTest=88 ViewCommandsTest=85
    EditorFormTest=78 StringBufferLimitTest=77 WindowMenuKeysTest=75 PluginHostTest=75 WebViewClient=73
    WindowDropsTest=51 PrintEngineTest=51 VistelExportTest=44 ProgramOpenTest=42 WindowLookTest=41
    WindowCommandsTest=38 WorkspaceWindowsTest=34 FileCommandsTest=33 EditCommandsTest=32
    VistelChromiumTest.clipboard=31 ShellMainFormTest=30 TabControlsTest=29 DragDropTest=26 ScriptingTest=26
    ProgramEntryTest=25 WindowTest=23 MacroStopTest=22 SearchCommandsTest=22 ShellServicesTest=21 ToolRunsTest=21
    NotePadTest=20 MarkerSetTest=20 ControlsTest=20 EncodingTest=20)

function(vesk_add_test name)
  cmake_parse_arguments(T "CLIPBOARD" "LABEL" "SOURCES;LIBS;CLIPBOARD_CASES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${VESK_GTEST_LIBS})
  target_compile_options(${name} PRIVATE ${VESK_TEST_OPTIMIZE})
  set(_rest "")
  if(T_CLIPBOARD_CASES)
    vesk_check_clipboard_cases(${name} ${CMAKE_CURRENT_SOURCE_DIR} "${T_SOURCES}" ${T_CLIPBOARD_CASES})
    string(REPLACE ";" ":" _cases "${T_CLIPBOARD_CASES}")
    set(_rest --gtest_filter=-${_cases})
    add_test(NAME ${name}.clipboard COMMAND ${name} --gtest_brief=1 --gtest_filter=${_cases}
             WORKING_DIRECTORY $<TARGET_FILE_DIR:${name}>)
    set_tests_properties(${name}.clipboard PROPERTIES LABELS "${T_LABEL}" TIMEOUT 600 RESOURCE_LOCK clipboard)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 ${_rest} WORKING_DIRECTORY $<TARGET_FILE_DIR:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT 600)
  if(T_CLIPBOARD)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK clipboard)
  endif()
  if(VESK_WINDOWS)
    foreach(_test IN ITEMS ${name} ${name}.clipboard)
      if(NOT TEST ${_test})
        continue()
      endif()
      set(_cost ${VESK_WINDOWS_TEST_COSTS})
      string(REPLACE "." "\\." _pattern "${_test}")
      list(FILTER _cost INCLUDE REGEX "^${_pattern}=")
      string(REGEX REPLACE "^[^=]*=" "" _cost "${_cost}")
      if(NOT _cost)
        set(_cost 0)
      endif()
      get_test_property(${_test} RESOURCE_LOCK _locks)
      if("clipboard" IN_LIST _locks)
        math(EXPR _cost "${_cost} + 1000")
      endif()
      if(_cost GREATER 0)
        set_tests_properties(${_test} PROPERTIES COST ${_cost})
      endif()
    endforeach()
  endif()
endfunction()

# vesk_test_own_desktop(<name> [LOCKS <resources...>])
# For a Windows program of real input: keys and the mouse, the focus, the foreground window, popup
# menus and dialogs found on the screen. All of these belong to a Wine desktop, so the program runs on
# a desktop (and an X display) of its own, named after it (cmake/wine-run.sh.in), and the others run
# beside it. What the desktops still share takes a lock: the clipboard (the CLIPBOARD flag of
# vesk_add_test), or named objects such as the program's single-instance mutex.
# A program split by CLIPBOARD_CASES has its clipboard entry set up alike, on a desktop of its own.
function(vesk_test_own_desktop name)
  cmake_parse_arguments(D "" "" "LOCKS" ${ARGN})
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT VESK_WINE_DESKTOP=${name})
  if(D_LOCKS)
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK ${D_LOCKS})
  endif()
  if(TEST ${name}.clipboard)
    set_property(TEST ${name}.clipboard APPEND PROPERTY ENVIRONMENT VESK_WINE_DESKTOP=${name}Clipboard)
    if(D_LOCKS)
      set_property(TEST ${name}.clipboard APPEND PROPERTY RESOURCE_LOCK ${D_LOCKS})
    endif()
  endif()
endfunction()
