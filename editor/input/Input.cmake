# Clipboard, keyboard, mouse, scrolling, focus, window messages and OLE drag and drop of the editor
# control.
list(APPEND EDITOR_INPUT_CORE_SOURCES ClipboardText.cpp TextService.cpp)
list(APPEND EDITOR_INPUT_SOURCES
    Clipboard.cpp
    ClipbrdNotifier.cpp
    Imm.cpp
    NotePad.Input.DragDrop.cpp
    NotePad.Input.cpp
    NotePad.Input.Clipboard.cpp
    NotePad.Input.CopyLink.cpp
    NotePad.Input.Focus.cpp
    NotePad.Input.Ime.cpp
    NotePad.Input.Keys.cpp
    NotePad.Input.Menu.cpp
    NotePad.Input.Mouse.cpp
    NotePad.Input.Scroll.cpp
)
