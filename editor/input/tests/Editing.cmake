# The editing commands' portable logic, natively and under Wine.
vesk_add_test(EditingCoreTest LABEL engine-input
    SOURCES CharConversionTest.cpp TabConversionTest.cpp BracketScanTest.cpp SelectionEditsTest.cpp
    LIBS editor_input_core)
if(VESK_WINDOWS)
  # Typing and the commands on a real control under Wine.
  vesk_add_test(EditingTest LABEL engine-input SOURCES EditingTest.cpp LIBS editor_input)
  add_custom_command(TARGET EditingTest POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:EditingTest>/Fonts
      COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
              $<TARGET_FILE_DIR:EditingTest>/Fonts/ipag.ttf)
endif()
