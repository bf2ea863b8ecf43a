# Clipboard, keyboard, mouse, scrolling, focus and window messages of the editor control.
vesk_add_test(ClipboardTextTest LABEL engine-input
    SOURCES ClipboardTextTest.cpp TextServiceTest.cpp
    LIBS editor_input_core)

if(VESK_WINDOWS)
  # A real control in real windows under Wine, driven through the real clipboard and messages.
  vesk_add_test(InputTest CLIPBOARD LABEL engine-input
      SOURCES ClipboardTest.cpp KeysTest.cpp MouseTest.cpp ScrollFocusTest.cpp
      LIBS editor_input)
  add_custom_command(TARGET InputTest POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:InputTest>/Fonts
      COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
              $<TARGET_FILE_DIR:InputTest>/Fonts/ipag.ttf)
  # It owns the clipboard for whole cases: another program opening it meanwhile makes a copy fail
  # (CLIPBOARD); its real keys and mouse need a desktop of its own.
  vesk_test_own_desktop(InputTest)
  # A session of real input through the system's queue, with a copy and a paste: it needs the
  # foreground (a desktop of its own) and the clipboard.
  vesk_add_test(InputSessionTest CLIPBOARD LABEL engine-input
      SOURCES UserSessionTest.cpp
      LIBS editor_input)
  vesk_test_own_desktop(InputSessionTest)
  # OLE drag and drop: its COM objects, the drop target, and real drags through the system's queue
  # (it needs the foreground: a desktop of its own).
  vesk_add_test(DragDropTest LABEL engine-input
      SOURCES DragDropTest.cpp
      LIBS editor_input)
  vesk_test_own_desktop(DragDropTest)
  # The input method: real compositions through Wine's IMM, and fed ones through a recording manager.
  vesk_add_test(ImeTest LABEL engine-input
      SOURCES ImeTest.cpp
      LIBS editor_input)
  # It needs the focus and the input method's messages in time, like the other tests of real input.
  vesk_test_own_desktop(ImeTest)
  add_custom_command(TARGET ImeTest POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:ImeTest>/Fonts
      COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
              $<TARGET_FILE_DIR:ImeTest>/Fonts/ipag.ttf)
  add_custom_command(TARGET DragDropTest POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:DragDropTest>/Fonts
      COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
              $<TARGET_FILE_DIR:DragDropTest>/Fonts/ipag.ttf)
  add_custom_command(TARGET InputSessionTest POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:InputSessionTest>/Fonts
      COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
              $<TARGET_FILE_DIR:InputSessionTest>/Fonts/ipag.ttf)
endif()
