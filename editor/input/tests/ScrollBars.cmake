# The own-drawn scroll bars and the UI Automation provider.
vesk_add_test(ScrollBarCoreTest LABEL engine-input
    SOURCES ScrollBarMarkerLayoutTest.cpp
    LIBS editor_input_core)

if(VESK_WINDOWS)
  # The control with its own bars and its accessibility provider in real windows under Wine.
  vesk_add_test(NotePadExTest LABEL engine-input
      SOURCES NotePadExTest.cpp UIAutomationTest.cpp
      LIBS editor_input)
  add_custom_command(TARGET NotePadExTest POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:NotePadExTest>/Fonts
      COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
              $<TARGET_FILE_DIR:NotePadExTest>/Fonts/ipag.ttf)
  # The bars follow the real pointer: a move over the editor lights a part and starts the hover
  # timer, whose tick cools the parts down again. On the desktop the other programs share, the pointer
  # they leave or move over the test's window (all of them open theirs at the same place) changed the
  # bars in the middle of the cases that count their paints; and its own cases move the pointer over
  # the other programs' windows. A desktop of its own.
  vesk_test_own_desktop(NotePadExTest)
endif()
