# Tests of the runner and of the movement, word and line commands.
# Positions over the store with a fixed-width measurer, natively and under Wine.
vesk_add_test(CaretPositionsTest LABEL engine-input
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CaretPositionsTest.cpp
    LIBS editor_input_core)
if(VESK_WINDOWS)
  # The commands on a real control under Wine.
  vesk_add_test(CommandsTest LABEL engine-input
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/SelectionCommandTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MoveCommandsTest.cpp
              ${CMAKE_CURRENT_LIST_DIR}/LineCommandsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyMessagesTest.cpp
      LIBS editor_input)
  add_custom_command(TARGET CommandsTest POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:CommandsTest>/Fonts
      COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
              $<TARGET_FILE_DIR:CommandsTest>/Fonts/ipag.ttf)
endif()
