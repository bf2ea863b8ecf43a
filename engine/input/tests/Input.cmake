# Clipboard, keyboard, mouse, scrolling, focus and window messages of the editor control.
vesk_add_test(ClipboardTextTest LABEL engine-input
    SOURCES ClipboardTextTest.cpp
    LIBS engine_input_core)

if(VESK_WINDOWS)
  # A real control in real windows under Wine, driven through the real clipboard and messages.
  vesk_add_test(InputTest LABEL engine-input
      SOURCES ClipboardTest.cpp KeysTest.cpp ScrollFocusTest.cpp
      LIBS engine_view)
  add_custom_command(TARGET InputTest POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:InputTest>/Fonts
      COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
              $<TARGET_FILE_DIR:InputTest>/Fonts/ipag.ttf)
endif()
