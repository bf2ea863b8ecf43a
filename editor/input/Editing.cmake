# Editing commands: character conversion, code toggle, surrounding, brackets, line reshaping, tabs
# and typing. The string and store logic is portable; the control's members are window code.
list(APPEND EDITOR_INPUT_CORE_SOURCES
    BracketScan.cpp
    CharConversion.cpp
    SelectionEdits.cpp
    TabConversion.cpp
)
list(APPEND EDITOR_INPUT_SOURCES
    NotePad.Editing.cpp
    NotePad.Editing.Bracket.cpp
    NotePad.Editing.Entry.cpp
    NotePad.Editing.Typing.cpp
)
